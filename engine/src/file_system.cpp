#include "tesslar/file_system.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace tesslar {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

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

class DiskOutputFile : public OutputFile {
 public:
  DiskOutputFile(std::FILE* file, fs::path temporary, fs::path target, std::string shownPath)
      : file_(file),
        temporary_(std::move(temporary)),
        target_(std::move(target)),
        shownPath_(std::move(shownPath)) {}

  ~DiskOutputFile() override {
    if (file_ != nullptr) std::fclose(file_);
    if (!committed_) {
      std::error_code ignored;
      fs::remove(temporary_, ignored);
    }
  }
  DiskOutputFile(const DiskOutputFile&) = delete;
  DiskOutputFile& operator=(const DiskOutputFile&) = delete;

  void Write(const char* data, std::size_t size) override {
    errno = 0;
    if (std::fwrite(data, 1, size, file_) != size) Fail(errno != 0 ? errno : EIO);
  }

  void Commit() override {
    std::FILE* file = file_;
    file_ = nullptr;
    errno = 0;
    // fclose is where a delayed write error (network file systems) shows up.
    if (std::fclose(file) != 0) Fail(errno != 0 ? errno : EIO);
    std::error_code error;
    fs::rename(temporary_, target_, error);
    if (error) throw FileError(FileError::Access::Write, shownPath_, error.message());
    committed_ = true;
  }

 private:
  [[noreturn]] void Fail(int error) {
    throw FileError(FileError::Access::Write, shownPath_, SystemReason(error));
  }

  std::FILE* file_;
  fs::path temporary_;
  fs::path target_;
  std::string shownPath_;
  bool committed_ = false;
};

// Names the temporary files of this process apart from each other and from other runs.
std::string TemporarySuffix() {
  static std::atomic<unsigned> counter{0};
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return ".tesslar-" + std::to_string(static_cast<unsigned long long>(ticks) % 1000000007ULL) +
         "-" + std::to_string(counter++) + ".tmp";
}

}  // namespace

FileError::FileError(Access access, std::string path, std::string reason)
    : std::runtime_error(path + ": " + reason),
      access_(access),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

InputOpenError::InputOpenError(std::string path, std::string reason)
    : FileError(Access::Read, std::move(path), std::move(reason)) {}

DiskFileSystem& DiskFileSystem::Instance() {
  static DiskFileSystem instance;
  return instance;
}

FileFacts DiskFileSystem::Inspect(const std::string& path) const {
  FileFacts facts;
#ifdef _WIN32
  std::error_code error;
  facts.link = fs::is_symlink(fs::symlink_status(path, error));
  const fs::file_status status = fs::status(path, error);
  if (error && status.type() != fs::file_type::not_found) {
    facts.kind = FileFacts::Kind::Unreachable;
    facts.reason = error.message();
    return facts;
  }
  facts.kind = !fs::exists(status)           ? FileFacts::Kind::Missing
               : fs::is_regular_file(status) ? FileFacts::Kind::Regular
               : fs::is_directory(status)    ? FileFacts::Kind::Directory
                                             : FileFacts::Kind::Other;
  // No inode numbers here: the canonical path stands in for the file.
  if (facts.Exists()) facts.inode = std::hash<std::string>{}(fs::canonical(path, error).string());
#else
  struct stat info {};
  facts.link = lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
  if (stat(path.c_str(), &info) != 0) {
    // A dangling link or a missing name is missing; anything else keeps us from looking.
    const int error = errno;
    if (error != ENOENT && error != ENOTDIR) {
      facts.kind = FileFacts::Kind::Unreachable;
      facts.reason = SystemReason(error);
    }
    return facts;
  }
  facts.kind = S_ISREG(info.st_mode)   ? FileFacts::Kind::Regular
               : S_ISDIR(info.st_mode) ? FileFacts::Kind::Directory
                                       : FileFacts::Kind::Other;
  facts.device = static_cast<std::uint64_t>(info.st_dev);
  facts.inode = static_cast<std::uint64_t>(info.st_ino);
#endif
  return facts;
}

bool DiskFileSystem::Exists(const std::string& path) const {
  std::error_code error;
  return fs::exists(NativePath(path), error);
}

bool DiskFileSystem::SameFile(const std::string& a, const std::string& b) const {
  std::error_code error;
  return fs::equivalent(NativePath(a), NativePath(b), error) && !error;
}

std::optional<std::uint64_t> DiskFileSystem::FileSize(const std::string& path) const {
  std::error_code error;
  const auto size = fs::file_size(NativePath(path), error);
  if (error) return std::nullopt;
  return size;
}

std::unique_ptr<InputFile> DiskFileSystem::OpenForReading(const std::string& path) {
  const fs::path native = NativePath(path);
  std::error_code error;
  if (fs::is_directory(native, error)) throw InputOpenError(path, SystemReason(EISDIR));
  errno = 0;
  std::FILE* file = OpenForReadingBytes(native);
  if (file == nullptr) throw InputOpenError(path, SystemReason(errno != 0 ? errno : ENOENT));
  // The translation reads in large blocks of its own; stdio's buffer would only copy.
  std::setvbuf(file, nullptr, _IONBF, 0);
  return std::make_unique<DiskInputFile>(file, path);
}

std::unique_ptr<OutputFile> DiskFileSystem::CreateReplacing(const std::string& path) {
  std::error_code error;
  // A symbolic link is replaced itself: what it names is never written.
  const fs::path target = path;
  const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
  fs::path hiddenName = ".";
  hiddenName += target.filename();

  std::FILE* file = nullptr;
  fs::path temporary;
  for (int attempt = 0; file == nullptr; ++attempt) {
    temporary = directory / hiddenName;
    temporary += TemporarySuffix();
    errno = 0;
    file = CreateNewForWritingBytes(temporary);
    if (file == nullptr && (errno != EEXIST || attempt == 100)) {
      throw FileError(FileError::Access::Write, path, SystemReason(errno != 0 ? errno : EIO));
    }
  }
  std::setvbuf(file, nullptr, _IONBF, 0);
  auto output = std::make_unique<DiskOutputFile>(file, temporary, target, path);

  const fs::file_status existing = fs::symlink_status(target, error);
  if (!error && fs::is_regular_file(existing)) {
    fs::permissions(temporary, existing.permissions(), error);
    if (error) throw FileError(FileError::Access::Write, path, error.message());
  }
  return output;
}

}  // namespace tesslar
