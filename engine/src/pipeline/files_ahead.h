#pragma once
// The system's work of the files a run is about to convert, done ahead on a thread of
// its own while the run converts the file before: what stands at each include's path
// is looked at, the include's file is prepared where the file system can do that
// unseen, and each small input is opened and read whole into memory. Only work
// that changes nothing is done ahead, and only what went through without a fault is
// used; anything else the run does itself when it comes to the file, as on the plain
// path, so that an error meets the run where it would there, in its words.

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
#include "tesslar/pipeline_files.h"

namespace tesslar {

// Works ahead of the run through the jobs it is given, in their order.
class FilesAhead {
 public:
  struct Job {
    std::string inputPath;
    std::string includePath;
    bool readInput = false;  // a regular file when the run began: safe to open
  };

  // Works ahead only with a pipeline whose files may be used from another thread, with
  // more than one processor, and for more than one job.
  FilesAhead(FileSystem& files, PipelineFiles* pipeline, std::vector<Job> jobs);
  ~FilesAhead();
  FilesAhead(const FilesAhead&) = delete;
  FilesAhead& operator=(const FilesAhead&) = delete;

  // What was done ahead for a job; each part empty where it was not done.
  struct Ahead {
    std::optional<FileFacts> include;        // what stands at the include's path
    std::unique_ptr<PreparedOutput> output;  // the include's creation, from those facts
    std::unique_ptr<InputFile> input;        // the input, read whole
  };

  // The run has come to job i (i rises from call to call): what was done ahead for it.
  Ahead Reach(std::size_t i);
  const Job& JobAt(std::size_t i) const { return jobs_[i]; }

 private:
  struct Done {
    Ahead ahead;
    std::size_t bytes = 0;  // of the input read
  };

  void Work();
  Done DoAhead(const Job& job) const;

  FileSystem& files_;
  PipelineFiles* const pipeline_;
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
  std::thread thread_;
};

}  // namespace tesslar
