// Input files on disk: opened so that a FIFO or a device in a file's place cannot block
// (where the system allows), and read in the caller's blocks, without stdio's buffer.

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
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

}  // namespace

std::unique_ptr<InputFile> DiskFileSystem::OpenForReading(const std::string& path) {
  const fs::path native = NativePath(path);
  std::error_code error;
  if (fs::is_directory(native, error)) throw InputOpenError(path, SystemReason(EISDIR));
  errno = 0;
#ifdef _WIN32
  std::FILE* file = OpenForReadingBytes(native);
  if (file == nullptr) throw InputOpenError(path, SystemReason(errno != 0 ? errno : ENOENT));
#else
  // Opened without waiting, so that a FIFO put in a file's place cannot block; only a
  // regular file is read.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw InputOpenError(path, SystemReason(errno != 0 ? errno : ENOENT));
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    throw InputOpenError(path, "keine gewöhnliche Datei");
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    close(fd);
    throw InputOpenError(path, SystemReason(errno != 0 ? errno : ENOMEM));
  }
#endif
  // The translation reads in large blocks of its own; stdio's buffer would only copy.
  std::setvbuf(file, nullptr, _IONBF, 0);
  return std::make_unique<DiskInputFile>(file, path);
}

}  // namespace tesslar
