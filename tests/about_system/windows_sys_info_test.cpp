// The Windows way of starting the system information tool, run against the registry in
// memory and a pretend file system: which value leads to which start, and when the user
// gets the message instead.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "memory_registry.h"
#include "recording_registry.h"
#include "registry_cases.h"
#include "windows_sys_info.h"

namespace tesslar::about::testing {
namespace {

// Files that exist. Like the system, it refuses to start a command line that names no
// existing file.
class PretendMachine final : public TestMachine {
 public:
  bool fileTestThrows = false;
  bool startThrows = false;

  void NewRow(std::string& programDirectory, std::string& sharedDirectory) override {
    files_.clear();
    programDirectory = "C:\\Programme\\MSInfo";
    sharedDirectory = "C:\\Shared\\MSInfo";
  }
  void AddTool(const std::string& path) override { files_.insert(path); }
  bool FileExists(const std::string& path) override {
    if (fileTestThrows) {
      throw std::runtime_error("file test failed");
    }
    return files_.count(path) != 0;
  }
  bool Start(const std::string& commandLine) override {
    if (startThrows) {
      throw std::runtime_error("start failed");
    }
    return files_.count(commandLine) != 0;
  }

 private:
  std::set<std::string> files_;
};

TEST(WindowsSysInfoInMemory, AnswersEveryRowOfTheStepTable) {
  MemoryRegistry registry;
  PretendMachine machine;
  CheckSysInfoSteps(registry, machine);
}

TEST(WindowsSysInfoInMemory, ErrorOfFileTestOrStartGivesMessage) {
  struct Row {
    const char* name;
    bool registeredPath;
    bool fileTestThrows;
    bool startThrows;
  };
  const Row rows[] = {
      {"start of the registered path raises", true, false, true},
      {"file test in the tools directory raises", false, true, false},
      {"start from the tools directory raises", false, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryRegistry registry;
    if (row.registeredPath) {
      registry.SetValue(kMsInfoKey, kMsInfoPathValue, kRegSz, "C:\\MSInfo\\msinfo32.exe");
    }
    registry.SetValue(kSharedToolsLocationKey, kMsInfoDirectoryValue, kRegSz, "C:\\MSInfo");
    PretendMachine machine;
    std::string programs;
    std::string shared;
    machine.NewRow(programs, shared);
    machine.AddTool("C:\\MSInfo\\msinfo32.exe");
    machine.AddTool("C:\\MSInfo\\MSINFO32.EXE");
    machine.fileTestThrows = row.fileTestThrows;
    machine.startThrows = row.startThrows;

    RecordingRegistry recording(registry);
    EXPECT_FALSE(StartWindowsSysInfo(
        {recording, [&machine](const std::string& path) { return machine.FileExists(path); },
         [&machine](const std::string& commandLine) { return machine.Start(commandLine); }}));
    EXPECT_EQ(recording.OpenKeyCount(), 0u);
  }
}

}  // namespace
}  // namespace tesslar::about::testing
