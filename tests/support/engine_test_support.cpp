#include "engine_test_support.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "tesslar/build_info.h"

namespace fs = std::filesystem;

namespace tesslar::testing {

TempDir::TempDir() {
  std::random_device random;
  for (;;) {
    const fs::path candidate =
        fs::temp_directory_path() / ("tesslar-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) {
      path_ = candidate.string();
      return;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

std::string GoldenFile(const std::string& name, const std::string& directory) {
  std::string text = ReadFile(std::string(TESSLAR_GOLDEN_DIR) + "/" + name);
  for (std::size_t at; (at = text.find("@CREDIT@")) != std::string::npos;) {
    text.replace(at, 8, build::kCreditLine);
  }
  for (std::size_t at; (at = text.find("@DIR@")) != std::string::npos;) {
    text.replace(at, 5, directory);
  }
  return text;
}

std::string Crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string RecordingObserver::AskScenePath(const std::string& startDirectory,
                                            const std::string& nameText,
                                            const std::string& filter) {
  calls.push_back("ask " + startDirectory + " | " + nameText + " | " + filter);
  return scenePath;
}

std::vector<std::string> RecordingObserver::CallsStartingWith(const std::string& prefix) const {
  std::vector<std::string> matching;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(matching),
               [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
  return matching;
}

}  // namespace tesslar::testing
