#include "tesslar/file_system.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "files/disk_primitives.h"
#include "files/native_file.h"
#include "files/temporary_names.h"
#include "tesslar/native_path.h"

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

// The parent directory of path as a text, "" for a bare name.
std::string DirectoryOf(const std::string& path) {
  return PathText(NativePath(path).parent_path());
}

// Anonymous temporary files keep their descriptor open until the run's end, as they
// have no name to be opened by again. They may take half of the process's descriptors;
// beyond, outputs get named temporary files, which close when complete.
class AnonymousBudget {
 public:
  static bool Take() {
    static const long limit = DescriptorLimit() / 2;
    if (inUse_.fetch_add(1) < limit) return true;
    inUse_.fetch_sub(1);
    return false;
  }
  static void Give() { inUse_.fetch_sub(1); }

 private:
  static long DescriptorLimit() {
#ifdef _WIN32
    return 0;  // no anonymous files there
#else
    const long open = sysconf(_SC_OPEN_MAX);
    return open > 0 ? open : 256;
#endif
  }
  static inline std::atomic<long> inUse_{0};
};

class DiskOutputFile : public OutputFile {
 public:
  DiskOutputFile(disk::Temporary file, std::string target, bool budgeted)
      : file_(std::move(file)),
        target_(std::move(target)),
        directory_(DirectoryOf(target_)),
        budgeted_(budgeted) {
    if (!file_.path.empty()) fileName_ = cleanup::RegisteredName(file_.path);
  }

  ~DiskOutputFile() override {
    CloseFile();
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
    disk::StartWriteback(file_.fd);  // so that Sync, later, finds little left to write
    // An anonymous file keeps its descriptor: its name is given at Commit through it.
    // close is where a delayed write error (network file systems) shows up.
    if (!file_.path.empty()) Check(CloseFile());
    completed_ = true;
  }

  // The data are on disk before the file can replace its target: after a crash the
  // target is the older file or the new one, never an empty or a partial one.
  void Sync() override {
    if (synced_) return;
    Complete();
    Check(file_.fd >= 0 ? disk::SyncFile(file_.fd) : disk::SyncPath(file_.path));
    synced_ = true;
  }

  void Commit() override {
    Sync();
    if (file_.path.empty()) {
      Check(disk::GiveName(file_, directory_));
      fileName_ = cleanup::RegisteredName(file_.path);
      Check(CloseFile());
    }
    disk::Target older;
    if (disk::InspectTarget(target_, older) == 0 && older.exists) {
      // Kept aside for Revert; where no second name can be made, there is no way back.
      if (disk::LinkAside(target_, directory_, aside_) == 0) {
        asideName_ = cleanup::RegisteredName(aside_);
      }
    }
    hadOlder_ = older.exists;
    if (const int error = disk::Replace(file_.path, target_); error != 0) {
      Release();
      Fail(error);
    }
    fileName_.Forget();
    committed_ = true;
  }

  void Revert() noexcept override {
    if (!committed_) return;
    if (!aside_.empty()) {
      if (disk::Replace(aside_, target_) == 0) {
        aside_.clear();
        asideName_.Forget();
      }
    } else if (!hadOlder_) {
      disk::Remove(target_);
    }
    committed_ = false;
    file_.path.clear();
  }

  void Release() noexcept override {
    if (aside_.empty()) return;
    disk::Remove(aside_);
    aside_.clear();
    asideName_.Forget();
  }

 private:
  int CloseFile() {
    if (file_.fd < 0) return 0;
    if (budgeted_) AnonymousBudget::Give();
    budgeted_ = false;
    return disk::Close(std::exchange(file_.fd, -1));
  }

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
  cleanup::RegisteredName fileName_;
  cleanup::RegisteredName asideName_;
  bool budgeted_;
  bool hadOlder_ = false;
  bool completed_ = false;
  bool synced_ = false;
  bool committed_ = false;
};

// The spool of file systems without a better place.
class MemorySpool : public SpoolFile {
 public:
  void Write(const char* data, std::size_t size) override { text_.append(data, size); }
  std::size_t ReadBack(char* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, text_.size() - read_);
    std::memcpy(buffer, text_.data() + read_, count);
    read_ += count;
    return count;
  }

 private:
  std::string text_;
  std::size_t read_ = 0;
};

class DiskSpool : public SpoolFile {
 public:
  DiskSpool(disk::Temporary file, std::string shownPath)
      : file_(std::move(file)), shownPath_(std::move(shownPath)) {
    if (!file_.path.empty()) name_ = cleanup::RegisteredName(file_.path);
  }
  ~DiskSpool() override {
    disk::Close(file_.fd);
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
  std::string shownPath_;
  cleanup::RegisteredName name_;
  std::uint64_t read_ = 0;
};

}  // namespace

std::unique_ptr<SpoolFile> FileSystem::CreateSpool(const std::string&) {
  return std::make_unique<MemorySpool>();
}

FileError::FileError(Access access, std::string path, std::string reason)
    : std::runtime_error(path + ": " + reason),
      access_(access),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

std::string FileError::Message() const {
  const char* verb =
      access_ == Access::Read ? " kann nicht gelesen werden: " : " kann nicht geschrieben werden: ";
  return "Datei " + path_ + verb + reason_;
}

InputOpenError::InputOpenError(std::string path, std::string reason)
    : FileError(Access::Read, std::move(path), std::move(reason)) {}

DiskFileSystem& DiskFileSystem::Instance() {
  static DiskFileSystem instance;
  return instance;
}

FileFacts DiskFileSystem::Inspect(const std::string& path) const {
  FileFacts facts;
#ifdef _WIN32
  const fs::path native = NativePath(path);
  std::error_code error;
  facts.link = fs::is_symlink(fs::symlink_status(native, error));
  const fs::file_status status = fs::status(native, error);
  if (error && status.type() != fs::file_type::not_found) {
    facts.kind = FileFacts::Kind::Unreachable;
    facts.reason = error.message();
    return facts;
  }
  facts.kind = !fs::exists(status)           ? FileFacts::Kind::Missing
               : fs::is_regular_file(status) ? FileFacts::Kind::Regular
               : fs::is_directory(status)    ? FileFacts::Kind::Directory
                                             : FileFacts::Kind::Other;
  // No inode numbers here: the canonical path, in lower case as the file systems
  // ignore case, stands in for the file.
  if (facts.Exists()) {
    std::wstring canonical = fs::canonical(native, error).wstring();
    for (wchar_t& c : canonical) {
      if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    facts.inode = std::hash<std::wstring>{}(canonical);
  }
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
  facts.kind = S_ISREG(info.st_mode) ? FileFacts::Kind::Regular
               : S_ISDIR(info.st_mode) ? FileFacts::Kind::Directory
                                       : FileFacts::Kind::Other;
  facts.device = static_cast<std::uint64_t>(info.st_dev);
  facts.inode = static_cast<std::uint64_t>(info.st_ino);
#endif
  return facts;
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

std::unique_ptr<OutputFile> DiskFileSystem::CreateReplacing(const std::string& path) {
  const auto fail = [&](int error) {
    return FileError(FileError::Access::Write, path, SystemReason(error));
  };
  disk::Target older;
  if (const int error = disk::InspectTarget(path, older); error != 0) throw fail(error);
  if (older.directory) throw fail(EISDIR);
  // Replacing would go round the protection: rename needs only the directory's rights.
  if (older.writeProtected) throw fail(EACCES);

  disk::Temporary file;
  const bool budgeted =
      temporaries_ == Temporaries::AnonymousWherePossible && AnonymousBudget::Take();
  if (const int error = disk::CreateTemporary(DirectoryOf(path), budgeted, file); error != 0) {
    if (budgeted) AnonymousBudget::Give();
    throw fail(error);
  }
  // A symbolic link is replaced itself: what it names is never written.
  const int fd = file.fd;
  const bool anonymous = file.path.empty();
  if (budgeted && !anonymous) AnonymousBudget::Give();  // the system offers none here
  auto output = std::make_unique<DiskOutputFile>(std::move(file), path, budgeted && anonymous);
  if (older.regular) {
    // Set-user-ID and set-group-ID bits are not handed on to a file of new contents.
    const unsigned mode = older.mode & ~(disk::kSetUserId | disk::kSetGroupId);
    if (const int error = disk::SetMode(fd, mode); error != 0) throw fail(error);
  }
  return output;
}

std::unique_ptr<SpoolFile> DiskFileSystem::CreateSpool(const std::string& besidePath) {
  disk::Temporary file;
  const bool anonymous = temporaries_ == Temporaries::AnonymousWherePossible;
  if (const int error = disk::CreateTemporary(DirectoryOf(besidePath), anonymous, file);
      error != 0) {
    throw FileError(FileError::Access::Write, besidePath, SystemReason(error));
  }
  return std::make_unique<DiskSpool>(std::move(file), besidePath);
}

void DiskFileSystem::SyncDirectory(const std::string& directory) { disk::SyncDirectory(directory); }

}  // namespace tesslar
