/*
 * Sets up a directory with three small STL inputs and converts them through a file system the
 * caller supplies, so a test can decide how file operations behave. Older outputs written before a
 * run can be checked afterwards for being unchanged.
 */
#include "fault_run.h"

#include <gtest/gtest.h>

namespace tesslar::faults {

RunDirectory::RunDirectory(int facetsOfB) {
  testing::WriteFile(dir_ / "a.stl", testing::StlText({"part"}, 2));
  testing::WriteFile(dir_ / "b.stl", testing::StlText({"part"}, facetsOfB));
  testing::WriteFile(dir_ / "c.stl", testing::StlText({"part"}, 1));
}

// Only the conversion goes through `files`; the inputs and the older outputs are written and read
// back by the testing helpers, without it.
RunOutcome RunDirectory::Convert(FileSystem& files, RunObserver& observer) const {
  return ConversionRun(RunEnvironment{files, clock_}).Execute(dir_.path(), kInputs, observer);
}

std::map<std::string, std::string> RunDirectory::ReadOutputs() const {
  std::map<std::string, std::string> outputs;
  for (const std::string& name : kOutputs) outputs[name] = testing::ReadFile(dir_ / name);
  return outputs;
}

void RunDirectory::WriteOlderOutputs() const {
  for (const std::string& name : kOutputs) testing::WriteFile(dir_ / name, OlderContent(name));
}

std::vector<std::string> RunDirectory::HiddenEntries() const {
  std::vector<std::string> hidden;
  for (const std::string& name : dir_.Entries()) {
    if (name.front() == '.') hidden.push_back(name);
  }
  return hidden;
}

std::string CannotWriteMessage(const std::string& path, const std::string& reason) {
  return "Datei " + path + " kann nicht geschrieben werden: " + reason;
}

// Needs WriteOlderOutputs before the run. Comparing the list with an empty one, not just its size,
// prints the names of leftover dot entries on failure.
void RunDirectory::ExpectOlderOutputsOnly() const {
  for (const std::string& name : kOutputs) {
    EXPECT_EQ(testing::ReadFile(dir_ / name), OlderContent(name)) << name;
  }
  EXPECT_EQ(HiddenEntries(), std::vector<std::string>{});
}

}  // namespace tesslar::faults
