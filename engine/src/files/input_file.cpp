// Input files on disk: opened so that a FIFO or a device in a file's place cannot block
// (where the system allows), and read in the caller's blocks, without stdio's buffer.

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "files/disk_files.h"
#include "files/native_file.h"
#include "tesslar/file_system.h"
#include "tesslar/native_path.h"

namespace fs = std::filesystem;

namespace tesslar {

namespace {

#ifdef _WIN32

class DiskInputFile : public InputFile {
 public:
  DiskInputFile(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
  ~DiskInputFile() override { std::fclose(file_); }
  DiskInputFile(const DiskInputFile&) = delete;
  DiskInputFile& operator=(const DiskInputFile&) = delete;

  std::size_t Read(char* buffer, std::size_t size) override {
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, size, file_);
    if (got < size && std::ferror(file_)) {
      throw FileError(FileError::Access::Read, path_, SystemReason(errno != 0 ? errno : EIO));
    }
    return got;
  }

  std::optional<std::uint64_t> Size() const override {
    return DiskFileSystem::Instance().FileSize(path_);
  }

 private:
  std::FILE* file_;
  std::string path_;
};

#else

// Read by the system's own calls: the file's size is known from its opening, and once
// a read has met the end, no call asks again.
class DiskInputFile : public InputFile {
 public:
  DiskInputFile(int fd, std::uint64_t size, std::string path)
      : fd_(fd), size_(size), path_(std::move(path)) {}
  ~DiskInputFile() override { close(fd_); }
  DiskInputFile(const DiskInputFile&) = delete;
  DiskInputFile& operator=(const DiskInputFile&) = delete;

  std::size_t Read(char* buffer, std::size_t size) override {
    if (size == 0 || ended_) return 0;
    for (;;) {
      const ssize_t got = read(fd_, buffer, size);
      if (got > 0) return static_cast<std::size_t>(got);
      if (got == 0) {
        ended_ = true;
        return 0;
      }
      if (errno != EINTR) throw FileError(FileError::Access::Read, path_, SystemReason(errno));
    }
  }

  std::optional<std::uint64_t> Size() const override { return size_; }

 private:
  int fd_;
  std::uint64_t size_;
  std::string path_;
  bool ended_ = false;
};

#endif

}  // namespace

std::unique_ptr<InputFile> DiskFileSystem::OpenForReading(const std::string& path) {
#ifdef _WIN32
  const fs::path native = NativePath(path);
  std::error_code error;
  if (fs::is_directory(native, error)) throw InputOpenError(path, SystemReason(EISDIR));
  errno = 0;
  std::FILE* file = OpenForReadingBytes(native);
  if (file == nullptr) throw InputOpenError(path, SystemReason(errno != 0 ? errno : ENOENT));
  // The translation reads in large blocks of its own; stdio's buffer would only copy.
  std::setvbuf(file, nullptr, _IONBF, 0);
  return std::make_unique<DiskInputFile>(file, path);
#else
  // Opened without waiting, so that a FIFO put in a file's place cannot block; only a
  // regular file is read.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw InputOpenError(path, SystemReason(errno != 0 ? errno : ENOENT));
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const bool directory = S_ISDIR(info.st_mode);
    close(fd);
    if (directory) throw InputOpenError(path, SystemReason(EISDIR));
    throw InputOpenError(path, "keine gewöhnliche Datei");
  }
  // O_NONBLOCK stays: it has no effect on a regular file, whose reads block briefly
  // where the device must be waited for whatever the flag says.
  return std::make_unique<DiskInputFile>(fd, static_cast<std::uint64_t>(info.st_size), path);
#endif
}

}  // namespace tesslar
