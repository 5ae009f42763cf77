// The disk file system itself: what a path names, a file's size, a directory made
// durable; inputs, outputs and spool files each have a file of their own.

#include "tesslar/file_system.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "files/disk_files.h"
#include "files/disk_primitives.h"
#include "files/leftovers.h"
#include "tesslar/mod_std.h"
#include "tesslar/native_path.h"

namespace fs = std::filesystem;

namespace tesslar {

std::string DirectoryOf(const std::string& path) {
  return PathText(NativePath(path).parent_path());
}

namespace {

// The path text with '/' between its parts: on Windows a backslash is never part of a
// name, elsewhere it may be, and '/' is the separator already.
std::string WithForwardSlashes(std::string text) {
#ifdef _WIN32
  std::replace(text.begin(), text.end(), '\\', '/');
#endif
  return text;
}

// A directory's path, absolute and normal; as given when a directory on the way cannot
// be looked at.
fs::path Normal(const fs::path& path, bool resolveLinks) {
  std::error_code error;
  fs::path normal = NormalAbsolutePath(path, error);
  if (error) return path;
  if (resolveLinks) {
    fs::path resolved = fs::weakly_canonical(normal, error);
    if (!error) normal = std::move(resolved);
  }
  // A trailing separator leaves an empty last part.
  return normal.has_filename() ? normal : normal.parent_path();
}

}  // namespace

std::string RouteBetween(const std::string& from, const std::string& to) {
  const fs::path start = Normal(NativePath(from), true);
  const fs::path target = Normal(NativePath(to), false);
  const auto same = [](const fs::path& a, const fs::path& b) {
    return PathKey(PathText(a)) == PathKey(PathText(b));
  };
  if (!same(start.root_path(), target.root_path()) || start.is_relative()) {
    return WithForwardSlashes(PathText(target));
  }
  auto a = start.begin();
  auto b = target.begin();
  while (a != start.end() && b != target.end() && same(*a, *b)) {
    ++a;
    ++b;
  }
  fs::path route;
  for (; a != start.end(); ++a) route /= "..";
  for (; b != target.end(); ++b) route /= *b;
  return route.empty() ? "." : WithForwardSlashes(PathText(route));
}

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
    facts.reason = SystemReason(error);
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
  // What the path names itself, and only for a link what it leads to: mostly one call.
  int looked = lstat(path.c_str(), &info);
  facts.link = looked == 0 && S_ISLNK(info.st_mode);
  if (facts.link) looked = stat(path.c_str(), &info);
  if (looked != 0) {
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
  facts.permissions = static_cast<unsigned>(info.st_mode) & 07777u;
#endif
  return facts;
}

std::optional<std::uint64_t> DiskFileSystem::FileSize(const std::string& path) const {
  std::error_code error;
  const auto size = fs::file_size(NativePath(path), error);
  if (error) return std::nullopt;
  return size;
}

void DiskFileSystem::SyncDirectory(const std::string& directory) { disk::SyncDirectory(directory); }

std::unique_ptr<DirectoryLock> FileSystem::LockDirectory(const std::string&) {
  return std::make_unique<DirectoryLock>();
}

namespace {

class DiskDirectoryLock : public DirectoryLock {
 public:
  explicit DiskDirectoryLock(int lock) : lock_(lock) {}
  ~DiskDirectoryLock() override { disk::Close(lock_); }
  DiskDirectoryLock(const DiskDirectoryLock&) = delete;
  DiskDirectoryLock& operator=(const DiskDirectoryLock&) = delete;

 private:
  int lock_;
};

}  // namespace

LeftoversRemoved DiskFileSystem::RemoveLeftovers(const std::vector<std::string>& directories) {
  return RemoveLeftoversOnDisk(directories);
}

std::unique_ptr<DirectoryLock> DiskFileSystem::LockDirectory(const std::string& directory) {
  using Clock = std::chrono::steady_clock;
  const std::string where = directory.empty() ? std::string(".") : directory;
  const Clock::time_point until = Clock::now() + lockWait_;
  for (;;) {
    int lock = -1;
    const int error = disk::LockDirectory(where, lock);
    if (error == 0) return std::make_unique<DiskDirectoryLock>(lock);
    if (error != EBUSY) return std::make_unique<DirectoryLock>();
    if (Clock::now() >= until) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace tesslar
