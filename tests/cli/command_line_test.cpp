#include "command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tesslar/mod_std.h"
#include "tesslar/native_path.h"

namespace tesslar::cli {
namespace {

namespace fs = std::filesystem;

const std::string kCwd = PathText(fs::current_path());

std::string InCwd(const std::string& first, const std::string& second) {
  return JoinPath(JoinPath(kCwd, first), second);
}

// An absolute path on this system, and its directory.
#ifdef _WIN32
const std::string kAbsoluteFile = "C:\\data\\stl\\part.stl";
const std::string kAbsoluteDirectory = "C:\\data\\stl";
#else
const std::string kAbsoluteFile = "/data/stl/part.stl";
const std::string kAbsoluteDirectory = "/data/stl";
#endif

TEST(CommandLine, FilesOfOneDirectoryGiveItsAbsolutePathAndTheNamesInOrder) {
  const Command command = ParseCommandLine({"-q", "sub/b.stl", "./sub/a.STL", "-o", "out/x"});
  const auto* request = std::get_if<RunRequest>(&command);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->directory, JoinPath(kCwd, "sub"));
  EXPECT_EQ(request->names, (std::vector<std::string>{"b.stl", "a.STL"}));
  EXPECT_EQ(request->scenePath, InCwd("out", "x"));
  EXPECT_TRUE(request->quiet);
}

TEST(CommandLine, AbsoluteFileAndDefaultScene) {
  const Command command = ParseCommandLine({kAbsoluteFile});
  const auto* request = std::get_if<RunRequest>(&command);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->directory, kAbsoluteDirectory);
  EXPECT_EQ(request->names, std::vector<std::string>{"part.stl"});
  EXPECT_EQ(request->scenePath, "");
  EXPECT_FALSE(request->quiet);
}

TEST(CommandLine, DoubleDashEndsOptions) {
  const Command command = ParseCommandLine({"--", "-q.stl"});
  const auto* request = std::get_if<RunRequest>(&command);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->names, std::vector<std::string>{"-q.stl"});
  EXPECT_FALSE(request->quiet);
}

TEST(CommandLine, HelpAndVersionWinOverFiles) {
  EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseCommandLine({"a.stl", "--help"})));
  EXPECT_TRUE(std::holds_alternative<VersionRequest>(ParseCommandLine({"--version"})));
}

struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string problem;
  friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, NameTheProblem) {
  const Command command = ParseCommandLine(GetParam().arguments);
  const auto* error = std::get_if<UsageError>(&command);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UsageErrors,
    ::testing::Values(
        UsageCase{"NoFile", {}, "keine STL-Datei angegeben"},
        UsageCase{"OnlyOptions", {"-q", "-o", "x.pov"}, "keine STL-Datei angegeben"},
        UsageCase{"UnknownOption", {"-x", "a.stl"}, "unbekannte Option -x"},
        UsageCase{"SceneMissing", {"a.stl", "-o"}, "Option -o braucht den Namen der Szenendatei"},
        UsageCase{"TwoDirectories",
                  {"a/x.stl", "b/y.stl"},
                  "die Dateien liegen in verschiedenen Verzeichnissen"},
        UsageCase{"Directory", {"stl/"}, "stl/ ist kein Dateiname"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace tesslar::cli
