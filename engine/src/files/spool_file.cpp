// Spool files: text gathered and read back once, in memory by default, on disk in a
// temporary file beside the output (anonymous where the system offers it).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "files/disk_files.h"
#include "files/disk_primitives.h"
#include "files/temporary_names.h"
#include "tesslar/file_system.h"

namespace tesslar {

namespace {

// The spool of file systems without a better place.
class MemorySpool : public SpoolFile {
 public:
  void Write(const char* data, std::size_t size) override { text_.append(data, size); }
  std::size_t ReadBack(char* buffer, std::size_t size) override {
    // Capped at what is left, so a read past the end gives 0: with 10 bytes held and 8 read, a
    // request for 4 gets 2.
    const std::size_t count = std::min(size, text_.size() - read_);
    std::memcpy(buffer, text_.data() + read_, count);
    read_ += count;
    return count;
  }

 private:
  std::string text_;
  std::size_t read_ = 0;
};

// Owns the descriptor, and the name if there is one, until destruction. Reads pass their own
// offset, read_, which starts at 0, so reading back begins at the first byte without a seek after
// the writes.
class DiskSpool : public SpoolFile {
 public:
  DiskSpool(disk::Temporary file, std::string shownPath)
      : file_(std::move(file)), shownPath_(std::move(shownPath)) {
    if (!file_.path.empty()) name_ = cleanup::RegisteredName(file_.path);
  }
  ~DiskSpool() override {
    disk::Close(file_.fd);
    // name_ is destroyed only after this body, so an interrupt before the removal still finds the
    // name registered.
    if (!file_.path.empty()) disk::Remove(file_.path);
  }
  DiskSpool(const DiskSpool&) = delete;
  DiskSpool& operator=(const DiskSpool&) = delete;

  void Write(const char* data, std::size_t size) override {
    Check(disk::WriteAll(file_.fd, data, size), FileError::Access::Write);
  }
  std::size_t ReadBack(char* buffer, std::size_t size) override {
    std::size_t got = 0;
    Check(disk::ReadAt(file_.fd, read_, buffer, size, got), FileError::Access::Read);
    read_ += got;
    return got;
  }

 private:
  void Check(int error, FileError::Access access) {
    if (error != 0) throw FileError(access, shownPath_, SystemReason(error));
  }

  disk::Temporary file_;
  // The path given to CreateSpool, so that errors name the output and not the temporary file.
  std::string shownPath_;
  cleanup::RegisteredName name_;
  std::uint64_t read_ = 0;
};

}  // namespace

std::unique_ptr<SpoolFile> FileSystem::CreateSpool(const std::string&) {
  return std::make_unique<MemorySpool>();
}

std::unique_ptr<SpoolFile> DiskFileSystem::CreateSpool(const std::string& besidePath) {
  disk::Temporary file;
  // Only a request: an empty file.path afterwards tells that the file is anonymous. No
  // AnonymousBudget is taken here, unlike for outputs.
  const bool anonymous = temporaries_ == Temporaries::AnonymousWherePossible;
  const cleanup::DeferInterrupts untilRegistered;  // a named file is known to the cleanup
  if (const int error = disk::CreateTemporary(DirectoryOf(besidePath), anonymous, file);
      error != 0) {
    throw FileError(FileError::Access::Write, besidePath, SystemReason(error));
  }
  // The DiskSpool registers the name in its constructor, before untilRegistered ends and lets a
  // waiting interrupt through.
  return std::make_unique<DiskSpool>(std::move(file), besidePath);
}

}  // namespace tesslar
