#pragma once
// Reads from disk and throws every output byte away, so the benchmark can show the
// translation's own cost apart from the cost of writing files.

#include <memory>
#include <string>

#include "tesslar/file_system.h"

namespace tesslar::bench {

class DiscardingFileSystem : public FileSystem {
 public:
  FileFacts Inspect(const std::string& path) const override {
    return DiskFileSystem::Instance().Inspect(path);
  }
  std::optional<std::uint64_t> FileSize(const std::string& path) const override {
    return DiskFileSystem::Instance().FileSize(path);
  }
  std::unique_ptr<InputFile> OpenForReading(const std::string& path) override {
    return DiskFileSystem::Instance().OpenForReading(path);
  }
  std::unique_ptr<OutputFile> CreateReplacing(const std::string&) override {
    return std::make_unique<Discard>();
  }

 private:
  class Discard : public OutputFile {
   public:
    void Write(const char*, std::size_t) override {}
    void Commit() override {}
  };
};

}  // namespace tesslar::bench
