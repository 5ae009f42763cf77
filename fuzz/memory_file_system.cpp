/*
 * Keeps files as strings in a map that both stream classes refer to, so the file system must
 * outlive its streams: a reader walks one entry chunk by chunk, a writer gathers apart and puts
 * its text into the map at Commit.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <cstring>

namespace tesslar::fuzz {

namespace {

class MemoryInput : public InputFile {
 public:
  MemoryInput(const std::string& bytes, std::size_t chunk) : bytes_(bytes), chunk_(chunk) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    // A file of 10 bytes in chunks of 4 is read as 4, 4, 2 and then 0, which marks the end.
    const std::size_t count = std::min({size, chunk_, bytes_.size() - offset_});
    std::memcpy(buffer, bytes_.data() + offset_, count);
    offset_ += count;
    return count;
  }
  // Known, as on disk, so that inputs of a binary STL file's exact size take that road.
  std::optional<std::uint64_t> Size() const override { return bytes_.size(); }

 private:
  // Refers to the map's own string, which stays in place while other paths are added.
  const std::string& bytes_;
  std::size_t chunk_;
  std::size_t offset_ = 0;
};

class MemoryOutput : public OutputFile {
 public:
  MemoryOutput(std::map<std::string, std::string>& files, std::string path)
      : files_(files), path_(std::move(path)) {}

  void Write(const char* data, std::size_t size) override { pending_.append(data, size); }
  void Commit() override { files_[path_] = std::move(pending_); }

 private:
  std::map<std::string, std::string>& files_;
  std::string path_;
  std::string pending_;
};

}  // namespace

std::unique_ptr<InputFile> MemoryFileSystem::OpenForReading(const std::string& path) {
  const auto found = files.find(path);
  if (found == files.end()) throw InputOpenError(path, "No such file or directory");
  return std::make_unique<MemoryInput>(found->second, readChunk_);
}

std::unique_ptr<OutputFile> MemoryFileSystem::CreateReplacing(const std::string& path) {
  return std::make_unique<MemoryOutput>(files, path);
}

}  // namespace tesslar::fuzz
