// The registry lookups and the system information steps against the system's registry
// (Wine's, in the build's own prefix): the same tables as in memory, with values written
// through the registry calls, real files, and a stand-in program that records its start.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine_test_support.h"
#include "registry_cases.h"
#include "system_registry.h"
#include "windows_sys_info.h"
#include "windows_system.h"

namespace tesslar::about::testing {
namespace {

// The keys the tables write, removed before each row and at the end. The tests change
// HKEY_LOCAL_MACHINE, so they run only in a prefix made for them (cmake/wine-run.sh).
const char* const kTestKeys[] = {"SOFTWARE\\Tesslar", kMsInfoKey, kSharedToolsLocationKey};

bool InScratchPrefix() { return std::getenv("TESSLAR_SCRATCH_REGISTRY") != nullptr; }

void Check(LONG status, const std::string& what) {
  if (status != ERROR_SUCCESS) {
    throw std::runtime_error(what + " failed with status " + std::to_string(status));
  }
}

class SystemTestRegistry final : public WritableRegistry {
 public:
  void Reset() override {
    for (const char* key : kTestKeys) {
      const LONG status = RegDeleteTreeA(HKEY_LOCAL_MACHINE, key);
      if (status != ERROR_FILE_NOT_FOUND) Check(status, std::string("deleting ") + key);
    }
  }
  void AddKey(const std::string& path, bool /*readOnly*/) override { CloseKey(Create(path)); }
  void SetValue(const std::string& path, const std::string& name, std::uint32_t type,
                const std::string& bytes) override {
    const HKEY key = Create(path);
    // The system adds the final zero to a text whose byte after the data is zero, as the
    // end of a std::string is; a byte other than zero there keeps the data as it is.
    const std::string data = bytes + 'X';
    const LONG status =
        RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(bytes.size()));
    CloseKey(key);
    Check(status, "writing " + path + "\\" + name);
  }
  Registry& Reader() override { return SystemRegistry(); }
  bool CanMakeReadOnlyKeys() const override { return false; }

 private:
  static HKEY Create(const std::string& path) {
    HKEY key = nullptr;
    Check(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          &key, nullptr),
          "creating " + path);
    return key;
  }
  static void CloseKey(HKEY key) { RegCloseKey(key); }
};

// The directory of this test program, where the stand-in program is built.
std::string OwnDirectory() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string text(path, length);
  return text.substr(0, text.rfind('\\'));
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Real directories and files, and real starts of a copy of the stand-in program, which
// writes its own path into "<its path>.started".
class SystemMachine final : public TestMachine {
 public:
  void NewRow(std::string& programDirectory, std::string& sharedDirectory) override {
    // Each row has directories of its own, so that no start of an earlier row can count.
    const std::string row = work_ / std::to_string(++row_);
    programDirectory = row + "\\Programme";
    sharedDirectory = row + "\\Shared";
    for (const std::string& directory : {row, programDirectory, sharedDirectory}) {
      if (!CreateDirectoryA(directory.c_str(), nullptr)) {
        throw std::runtime_error("cannot create " + directory);
      }
    }
  }
  void AddTool(const std::string& path) override {
    const std::string standIn = OwnDirectory() + "\\tesslar_stand_in.exe";
    if (!CopyFileA(standIn.c_str(), path.c_str(), TRUE)) {
      throw std::runtime_error("cannot copy the stand-in to " + path);
    }
  }
  bool FileExists(const std::string& path) override { return IsOrdinaryFile(path); }
  bool Start(const std::string& commandLine) override { return StartInNormalWindow(commandLine); }
  void ExpectRan(const std::string& path) override {
    // The start does not wait for the program; give it a minute to leave its mark.
    const std::string marker = path + ".started";
    for (int wait = 0; wait < 600 && !IsOrdinaryFile(marker); ++wait) Sleep(100);
    EXPECT_EQ(ReadText(marker), path);
  }

 private:
  tesslar::testing::TempDir work_;
  int row_ = 0;
};

class SystemRegistryTables : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!InScratchPrefix()) {
      GTEST_SKIP() << "changes HKEY_LOCAL_MACHINE: only in a prefix of its own "
                      "(TESSLAR_SCRATCH_REGISTRY, set by cmake/wine-run.sh)";
    }
  }
  SystemTestRegistry registry;
};

TEST_F(SystemRegistryTables, GetKeyValueAnswersEveryRowOfTheValueTable) {
  CheckValueLookups(registry);
}

TEST_F(SystemRegistryTables, SysInfoStepsAnswerEveryRowOfTheStepTable) {
  SystemMachine machine;
  CheckSysInfoSteps(registry, machine);
}

}  // namespace
}  // namespace tesslar::about::testing
