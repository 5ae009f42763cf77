#pragma once
// The system's work of the files a run is about to convert, done ahead on a thread of
// its own while the run converts the file before: what stands at each include's path
// is looked at, the include's file is prepared where the file system can do that
// unseen, and each small input is opened and read whole into memory. Only work
// that changes nothing is done ahead, and only what went through without a fault is
// used; anything else the run does itself when it comes to the file, as it would
// without this, so that an error meets the run where it always did, in its words.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tesslar/file_system.h"

namespace tesslar {

// Passes everything through to files, except that the input of the file the run has
// reached comes from memory when it was read ahead.
class ReadAheadFiles : public FileSystem {
 public:
  struct Job {
    std::string inputPath;
    std::string includePath;
    bool readInput = false;  // a regular file when the run began: safe to open
  };

  // Works ahead only where files may be used from another thread, with more than one
  // processor, and for more than one job.
  ReadAheadFiles(FileSystem& files, std::vector<Job> jobs);
  ~ReadAheadFiles() override;
  ReadAheadFiles(const ReadAheadFiles&) = delete;
  ReadAheadFiles& operator=(const ReadAheadFiles&) = delete;

  // What was done ahead for a job.
  struct Ahead {
    std::optional<FileFacts> include;        // what stands at the include's path
    std::unique_ptr<PreparedOutput> output;  // for the include, made from those facts
  };

  // The run has come to job i (i rises from call to call): what was done ahead for it,
  // empty where nothing was; its input, read ahead, is what the next OpenForReading of
  // its path gives.
  Ahead Reach(std::size_t i);
  const Job& JobAt(std::size_t i) const { return jobs_[i]; }

  FileFacts Inspect(const std::string& path) const override { return files_.Inspect(path); }
  std::optional<std::uint64_t> FileSize(const std::string& path) const override {
    return files_.FileSize(path);
  }
  std::unique_ptr<InputFile> OpenForReading(const std::string& path) override;
  std::unique_ptr<OutputFile> CreateReplacing(const std::string& path) override {
    return files_.CreateReplacing(path);
  }
  void SyncDirectory(const std::string& directory) override { files_.SyncDirectory(directory); }
  std::unique_ptr<SpoolFile> CreateSpool(const std::string& besidePath) override {
    return files_.CreateSpool(besidePath);
  }
  std::unique_ptr<DirectoryLock> LockDirectory(const std::string& directory) override {
    return files_.LockDirectory(directory);
  }
  bool UsableFromAnyThread() const override { return files_.UsableFromAnyThread(); }
  void ExpectOutputs(std::size_t count) override { files_.ExpectOutputs(count); }
  std::unique_ptr<PreparedOutput> PrepareOutput(const std::string& path,
                                                const FileFacts& facts) override {
    return files_.PrepareOutput(path, facts);
  }

 private:
  struct Done {
    Ahead ahead;
    std::unique_ptr<InputFile> input;  // nullptr: not read ahead
    std::size_t bytes = 0;
  };

  void Work();
  Done DoAhead(const Job& job) const;

  FileSystem& files_;
  const std::vector<Job> jobs_;
  std::mutex mutex_;
  std::condition_variable workerWake_;
  std::condition_variable runWake_;
  std::vector<std::optional<Done>> done_;  // by job, until the run reaches it
  std::size_t reached_ = 0;                // the jobs before it are the run's own
  std::size_t working_ = 0;                // the job in work ahead, or the next one
  bool inWork_ = false;                    // working_ is in work now
  bool idle_ = false;                      // the thread waits for room ahead
  bool runWaiting_ = false;                // the run waits for working_
  std::size_t heldBytes_ = 0;
  bool stopping_ = false;
  std::string handedPath_;  // the reached job's input, for OpenForReading
  std::unique_ptr<InputFile> handed_;
  std::thread thread_;
};

}  // namespace tesslar
