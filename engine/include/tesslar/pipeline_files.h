#pragma once
// What a file system may offer a run beyond FileSystem, for the run's pipeline alone
// (engine/src/pipeline/): a look at how much waits to be written to the disk, and one
// sync of a whole file system. Optional: a run handed none takes the plain path, each
// output synced on its own, in turn.

#include <cstdint>
#include <optional>
#include <string>

namespace tesslar {

class PipelineFiles {
 public:
  virtual ~PipelineFiles() = default;
  // The bytes of every program that wait to be written to the disk, the run's own
  // included; nullopt where the system does not tell.
  virtual std::optional<std::uint64_t> WaitingBytes() const = 0;
  // Writes everything of directory's file system to the disk at once, whoever wrote
  // it: outputs complete by then need no sync of their own. Does nothing where the
  // system cannot promise that, or fails: each output's own sync then reports.
  virtual void SyncFileSystemOf(const std::string& directory) = 0;
  // Whether OutputFile::Sync of different outputs may run on several threads at once,
  // and Inspect and OpenForReading beside the run's thread.
  virtual bool UsableFromAnyThread() const { return true; }
};

}  // namespace tesslar
