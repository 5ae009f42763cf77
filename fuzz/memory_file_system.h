#pragma once
// A file system in memory for the fuzz target: no disk access, reads handed out in
// chunks of a chosen size so that every split of lines across reads is reached.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "tesslar/file_system.h"

namespace tesslar::fuzz {

class MemoryFileSystem : public FileSystem {
 public:
  explicit MemoryFileSystem(std::size_t readChunk) : readChunk_(readChunk) {}

  std::map<std::string, std::string> files;  // committed contents by path

  FileFacts Inspect(const std::string& path) const override {
    FileFacts facts;
    if (files.count(path) == 0) return facts;
    facts.kind = FileFacts::Kind::Regular;
    facts.inode = std::hash<std::string>{}(path);
    return facts;
  }
  std::optional<std::uint64_t> FileSize(const std::string& path) const override {
    const auto file = files.find(path);
    if (file == files.end()) return std::nullopt;
    return file->second.size();
  }
  std::unique_ptr<InputFile> OpenForReading(const std::string& path) override;
  std::unique_ptr<OutputFile> CreateReplacing(const std::string& path) override;

 private:
  std::size_t readChunk_;
};

}  // namespace tesslar::fuzz
