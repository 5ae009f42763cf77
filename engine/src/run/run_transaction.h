#pragma once
// Holds back every output of a run until the run is complete, then puts them in place
// together: a run that fails on the way changes no file, and the scene never names
// meshes of include files other than those it was written with.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tesslar/file_system.h"
#include "tesslar/pipeline_files.h"

namespace tesslar {

// A file system that passes everything through to files, except that a committed
// output is only completed and held; Commit puts the held outputs in place.
class RunTransaction : public FileSystem {
 public:
  // pipeline: what files offer beyond FileSystem, or null.
  RunTransaction(FileSystem& files, PipelineFiles* pipeline) : files_(files), pipeline_(pipeline) {}
  ~RunTransaction() override = default;  // held outputs go uncommitted: their targets stay
  RunTransaction(const RunTransaction&) = delete;
  RunTransaction& operator=(const RunTransaction&) = delete;

  FileFacts Inspect(const std::string& path) const override { return files_.Inspect(path); }
  std::optional<std::uint64_t> FileSize(const std::string& path) const override {
    return files_.FileSize(path);
  }
  std::unique_ptr<InputFile> OpenForReading(const std::string& path) override {
    return files_.OpenForReading(path);
  }
  std::unique_ptr<OutputFile> CreateReplacing(const std::string& path) override;
  // Holds an output for path created elsewhere (PreparedOutput), as CreateReplacing
  // holds its own.
  std::unique_ptr<OutputFile> Hold(std::unique_ptr<OutputFile> file, std::string path);
  std::unique_ptr<SpoolFile> CreateSpool(const std::string& besidePath) override {
    return files_.CreateSpool(besidePath);
  }
  std::unique_ptr<DirectoryLock> LockDirectory(const std::string& directory) override {
    return files_.LockDirectory(directory);
  }

  // Puts every held output in place, in the order they were completed. When one
  // fails, those placed before it get their older files back. Throws FileError.
  void Commit();

 private:
  class HeldOutput;
  struct Held {
    std::unique_ptr<OutputFile> file;
    std::string path;
  };

  FileSystem& files_;
  PipelineFiles* pipeline_;
  std::vector<Held> held_;
  std::uint64_t bytes_ = 0;  // written to the held outputs
};

}  // namespace tesslar
