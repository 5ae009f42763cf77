#pragma once
// What the write-fault tests share: a run directory with three STL files and an older
// output of every name, the complete outputs of a run without fault for comparison,
// and an observer that keeps only what a fault must show.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "tesslar/conversion_run.h"
#include "tesslar/file_system.h"

namespace tesslar::faults {

// Keeps the warnings and the names of the files the run started on.
class FaultObserver : public RunObserver {
 public:
  explicit FaultObserver(std::string scenePath) : scenePath_(std::move(scenePath)) {}

  std::vector<std::string> warnings;
  std::vector<std::string> inputs;

  std::string AskScenePath(const std::string&, const std::string&, const std::string&) override {
    return scenePath_;
  }
  void ShowInputName(const std::string& name) override { inputs.push_back(name); }
  void ShowOutputName(const std::string&) override {}
  void ShowRowCount(std::int64_t) override {}
  void ShowTriangleCount(std::int64_t) override {}
  void ShowProgress(std::int64_t) override {}
  void Refresh() override {}
  void ShowInformation(const std::string& text) override { warnings.push_back("info: " + text); }
  void ShowWarning(const std::string& text) override { warnings.push_back(text); }

 private:
  std::string scenePath_;
};

// An ASCII STL text of the given number of facets.
std::string StlText(int facets);

// a.stl (small), b.stl (its include file spans several writes of the engine's output
// buffer) and c.stl (small), in a.stl, b.stl, c.stl order, converted into scene.pov.
class RunDirectory {
 public:
  static inline const std::vector<std::string> kInputs = {"a.stl", "b.stl", "c.stl"};
  static inline const std::vector<std::string> kOutputs = {"a.inc", "b.inc", "c.inc", "scene.pov"};

  explicit RunDirectory(int facetsOfB = 16000);

  const std::string& path() const { return dir_.path(); }
  std::string operator/(const std::string& name) const { return dir_ / name; }

  // Runs the conversion of the three files through files, at the fixed clock.
  RunOutcome Convert(FileSystem& files, FaultObserver& observer) const;

  // The outputs of a run without fault, as they are on disk right now after Convert.
  std::map<std::string, std::string> ReadOutputs() const;

  // Gives every output name an older file of its own, unlike any the run writes.
  void WriteOlderOutputs() const;
  static std::string OlderContent(const std::string& name) { return "older " + name + "\r\n"; }

  // Hidden entries: the temporaries of the disk file system are ".<name>.tesslar-*.tmp".
  std::vector<std::string> HiddenEntries() const;

  // Expects the outputs named in newOnes to equal the complete ones, every other output
  // to be its older file byte for byte, and no temporary file left.
  void ExpectOutputsAfterFault(const std::map<std::string, std::string>& complete,
                               const std::set<std::string>& newOnes) const;

 private:
  testing::TempDir dir_;
  testing::FixedClock clock_;
};

// The warning of a file that cannot be written.
std::string CannotWriteMessage(const std::string& path, const std::string& reason);

}  // namespace tesslar::faults
