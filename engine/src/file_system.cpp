/*
 * Looks up, reads and replaces files on disk, turning system error numbers into FileError
 * exceptions that name the path. An output is written to a temporary file in the target's
 * directory and takes the target's name only in Commit, so a failure before that leaves the older
 * file in place. The order is CreateReplacing, Write as often as needed, Complete, Commit, then
 * Revert or Release; an output destroyed uncommitted removes its temporary file.
 */
#include "tesslar/file_system.h"

#include <utility>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "disk_primitives.h"

namespace fs = std::filesystem;

namespace tesslar {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

// Owns the open stream and closes it on destruction; a copy would close it a second time.
class DiskInputFile : public InputFile {
 public:
  DiskInputFile(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
  ~DiskInputFile() override { std::fclose(file_); }
  DiskInputFile(const DiskInputFile&) = delete;
  DiskInputFile& operator=(const DiskInputFile&) = delete;

  std::size_t Read(char* buffer, std::size_t size) override {
    // Cleared so that a value left by an earlier call is not reported as the cause; EIO stands in
    // when a failed read sets none.
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, size, file_);
    // A short count alone means the end of the file: with 10 bytes left and a size of 64 this
    // returns 10, and the next call 0.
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

// The parent directory of path as a text, "" for a bare name.
std::string DirectoryOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.string();
}

class DiskOutputFile : public OutputFile {
 public:
  // directory_ is derived from the member target_, since the parameter has been moved from by
  // then; this needs target_ to be declared before directory_.
  DiskOutputFile(disk::Temporary file, std::string target)
      : file_(std::move(file)), target_(std::move(target)), directory_(DirectoryOf(target_)) {}

  ~DiskOutputFile() override {
    if (file_.fd >= 0) disk::Close(file_.fd);
    if (!committed_ && !file_.path.empty()) disk::Remove(file_.path);
    Release();
  }
  DiskOutputFile(const DiskOutputFile&) = delete;
  DiskOutputFile& operator=(const DiskOutputFile&) = delete;

  void Write(const char* data, std::size_t size) override {
    Check(disk::WriteAll(file_.fd, data, size));
  }

  void Complete() override {
    if (completed_) return;
    // close is where a delayed write error (network file systems) shows up.
    const int fd = std::exchange(file_.fd, -1);
    // The descriptor has already left file_, so when this throws, the destructor does not close it
    // again.
    Check(disk::Close(fd));
    completed_ = true;
  }

  void Commit() override {
    // Comes first so that a write error that shows up only at closing throws before the target is
    // touched.
    Complete();
    Check(disk::GiveName(file_, directory_));
    disk::Target older;
    if (disk::InspectTarget(target_, older) == 0 && older.exists) {
      // Kept aside for Revert; where no second name can be made, there is no way back.
      disk::LinkAside(target_, directory_, aside_);
    }
    hadOlder_ = older.exists;
    if (const int error = disk::Replace(file_.path, target_); error != 0) {
      Release();
      Fail(error);
    }
    committed_ = true;
  }

  // With a second name, the older file is moved back over the new one. With no older file, the new
  // one is removed. An older file that got no second name is already gone, so the new one stays
  // rather than leave nothing at the target.
  void Revert() noexcept override {
    if (!committed_) return;
    if (!aside_.empty()) {
      if (disk::Replace(aside_, target_) == 0) aside_.clear();
    } else if (!hadOlder_) {
      disk::Remove(target_);
    }
    committed_ = false;
    // The file left this name when it was committed, so the destructor must not remove anything by
    // it.
    file_.path.clear();
  }

  void Release() noexcept override {
    if (aside_.empty()) return;
    disk::Remove(aside_);
    aside_.clear();
  }

 private:
  void Check(int error) {
    if (error != 0) Fail(error);
  }
  [[noreturn]] void Fail(int error) {
    throw FileError(FileError::Access::Write, target_, SystemReason(error));
  }

  disk::Temporary file_;
  std::string target_;
  std::string directory_;
  std::string aside_;  // the older file's second name while the new one may be reverted
  bool hadOlder_ = false;
  bool completed_ = false;
  bool committed_ = false;
};

}  // namespace

// The base is built before the members, so path and reason are still whole for the message when
// the moves below empty them.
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
  // Overwrites what lstat put in info: kind, device and inode describe the file a link leads to,
  // while facts.link tells of the path itself.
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
  // Some systems open a directory for reading and fail only at the first read, so it is turned
  // away here with its own reason.
  if (fs::is_directory(native, error)) throw InputOpenError(path, SystemReason(EISDIR));
  errno = 0;
  std::FILE* file = OpenForReadingBytes(native);
  if (file == nullptr) throw InputOpenError(path, SystemReason(errno != 0 ? errno : ENOENT));
  // The translation reads in large blocks of its own; stdio's buffer would only copy.
  std::setvbuf(file, nullptr, _IONBF, 0);
  return std::make_unique<DiskInputFile>(file, path);
}

std::unique_ptr<OutputFile> DiskFileSystem::CreateReplacing(const std::string& path) {
  const auto fail = [&](int error) {
    return FileError(FileError::Access::Write, path, SystemReason(error));
  };
  disk::Target older;
  if (const int error = disk::InspectTarget(path, older); error != 0) throw fail(error);
  if (older.directory) throw fail(EISDIR);

  disk::Temporary file;
  if (const int error = disk::CreateTemporary(DirectoryOf(path), false, file); error != 0) {
    throw fail(error);
  }
  // A symbolic link is replaced itself: what it names is never written.
  auto output = std::make_unique<DiskOutputFile>(file, path);
  if (older.regular) {
    // The output already owns the descriptor, so a throw here has its destructor close and remove
    // the temporary file.
    if (const int error = disk::SetMode(file.fd, older.mode); error != 0) throw fail(error);
  }
  return output;
}

void DiskFileSystem::SyncDirectory(const std::string& directory) { disk::SyncDirectory(directory); }

}  // namespace tesslar
