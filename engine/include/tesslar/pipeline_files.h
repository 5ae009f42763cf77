#pragma once
// What a file system may offer a run beyond FileSystem, for the run's pipeline alone
// (engine/src/pipeline/): work on files done ahead on a thread beside the run, room for
// many outputs at once, a look at how much waits to be written to the disk, and one sync
// of a whole file system. Optional: a run handed none takes the plain path, each file
// looked at, opened and synced by the run's thread, in turn.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tesslar {

class OutputFile;
struct FileFacts;

// The creation of an output at one path, made ready ahead of it by a thread beside the
// run from what stood there then; destroyed unused, it is gone without a trace.
class PreparedOutput {
 public:
  virtual ~PreparedOutput() = default;
  // Creates the output as FileSystem::CreateReplacing would, when the path still holds
  // what it held at the preparation. Once. Throws FileError.
  virtual std::unique_ptr<OutputFile> Create() = 0;
};

class PipelineFiles {
 public:
  virtual ~PipelineFiles() = default;
  // Whether the file system's Inspect and OpenForReading, PrepareOutput, and the Sync
  // of different outputs may be called from several threads at once.
  virtual bool UsableFromAnyThread() const { return true; }
  // A run is about to create up to count outputs, which may stay open until its end:
  // room for them may be made at once, cheaper than by turns.
  virtual void ExpectOutputs(std::size_t count) { static_cast<void>(count); }
  // Where it changes nothing anyone can see, prepares the creation of an output at
  // path, facts being what Inspect just gave for path; nullptr where it cannot.
  virtual std::unique_ptr<PreparedOutput> PrepareOutput(const std::string& path,
                                                        const FileFacts& facts) {
    static_cast<void>(path);
    static_cast<void>(facts);
    return nullptr;
  }
  // The bytes of every program that wait to be written to the disk that holds
  // directory, the run's own included; nullopt where the system does not tell.
  virtual std::optional<std::uint64_t> WaitingBytes(const std::string& directory) const = 0;
  // Writes everything of directory's file system to the disk at once, whoever wrote
  // it: outputs complete by then need no sync of their own. Does nothing where the
  // system cannot promise that, or fails: each output's own sync then reports.
  virtual void SyncFileSystemOf(const std::string& directory) = 0;
};

}  // namespace tesslar
