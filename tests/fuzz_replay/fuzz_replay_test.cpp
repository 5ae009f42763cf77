// Every input in fuzz/corpus and fuzz/crashes, one test each, through the same check
// the fuzzer runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "stl_fuzz_check.h"

namespace {

namespace fs = std::filesystem;

// Lists the regular files of a corpus folder, which become the parameters of FuzzReplay, so a new
// input needs no new code. The error code keeps a missing folder from throwing: the list is then
// empty.
std::vector<fs::path> InputsIn(const std::string& folder) {
  std::vector<fs::path> inputs;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(fs::path(TESSLAR_FUZZ_DIR) / folder, error)) {
    // Dot files such as .gitkeep are no inputs.
    if (entry.is_regular_file() && entry.path().filename().string().front() != '.') {
      inputs.push_back(entry.path());
    }
  }
  // Directory order is unspecified; sorting keeps the order of the tests the same on each machine.
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

std::vector<fs::path> AllInputs() {
  std::vector<fs::path> inputs = InputsIn("corpus");
  const std::vector<fs::path> crashes = InputsIn("crashes");
  inputs.insert(inputs.end(), crashes.begin(), crashes.end());
  return inputs;
}

// GoogleTest takes only letters, digits and underscores, and no name twice: corpus/a-1.stl becomes
// corpus_a_1_stl, so files in one folder must differ in more than punctuation.
std::string TestName(const testing::TestParamInfo<fs::path>& info) {
  std::string name =
      info.param.parent_path().filename().string() + "_" + info.param.filename().string();
  for (char& c : name) {
    // isalnum is undefined for a negative char, hence the cast.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class FuzzReplay : public testing::TestWithParam<fs::path> {};

TEST_P(FuzzReplay, TranslationMatchesTheModel) {
  const std::string bytes = tesslar::testing::ReadFile(GetParam().string());
  EXPECT_EQ(tesslar::fuzz::CheckTranslation(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            bytes.size()),
            "")
      << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzReplay, testing::ValuesIn(AllInputs()), TestName);

// Without it a missing or moved corpus would make the replay pass by running nothing.
TEST(FuzzReplaySeeds, SeedCorpusIsThere) { EXPECT_GE(InputsIn("corpus").size(), 10u); }

}  // namespace
