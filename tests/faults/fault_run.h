#pragma once
// What the write-fault tests share: a run directory with three STL files and an older
// output of every name, and the complete outputs of a run without fault for comparison.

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

using testing::RecordingObserver;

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
  RunOutcome Convert(FileSystem& files, RunObserver& observer) const;

  // The outputs of a run without fault, as they are on disk right now after Convert.
  std::map<std::string, std::string> ReadOutputs() const;

  // Gives every output name an older file of its own, unlike any the run writes.
  void WriteOlderOutputs() const;
  static std::string OlderContent(const std::string& name) { return "older " + name + "\r\n"; }

  // Hidden entries: the disk file system names its temporary files ".tesslar-*".
  std::vector<std::string> HiddenEntries() const;

  // Expects every output to be its older file byte for byte, and no temporary file left:
  // a run that fails changes no file.
  void ExpectOlderOutputsOnly() const;

 private:
  testing::TempDir dir_;
  testing::FixedClock clock_;
};

// The warning of a file that cannot be written.
std::string CannotWriteMessage(const std::string& path, const std::string& reason);

}  // namespace tesslar::faults
