// The disk primitives on Windows: no anonymous files and no permission bits beyond
// read-only; names are made apart by process and number as elsewhere.

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "files/disk_primitives.h"
#include "tesslar/native_path.h"

namespace fs = std::filesystem;

namespace tesslar::disk {

namespace {

std::string HiddenName(const std::string& directory, const char* ending) {
  static std::atomic<unsigned long> counter{0};
  std::string path = directory.empty() ? std::string(".") : directory;
  if (path.back() != '\\' && path.back() != '/') path += '\\';
  return path + ".tesslar-" + std::to_string(_getpid()) + "-" + std::to_string(counter++) + ending;
}

// The errno value of a file system error (Windows reports its own codes).
int ErrorOf(const std::error_code& error) {
  return error ? error.default_error_condition().value() : 0;
}

constexpr int kAttempts = 100;

}  // namespace

int InspectTarget(const std::string& path, Target& target) {
  std::error_code error;
  target = {};
  const fs::file_status status = fs::symlink_status(NativePath(path), error);
  if (error || !fs::exists(status)) return fs::exists(status) ? ErrorOf(error) : 0;
  target.exists = true;
  target.regular = fs::is_regular_file(status);
  target.directory = fs::is_directory(status);
  target.mode = static_cast<unsigned>(status.permissions() & fs::perms::mask);
  target.writeProtected =
      target.regular && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
  return 0;
}

bool WriteProtected(const std::string&, unsigned mode) { return (mode & 0200u) == 0; }

int CreateTemporary(const std::string& directory, bool, Temporary& file) {
  file = {};
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string path = HiddenName(directory, ".tmp");
    file.fd = _wopen(NativePath(path).c_str(),
                     _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (file.fd >= 0) {
      file.path = path;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int CreateAnonymous(const std::string&, int& fd) {
  fd = -1;
  return ENOSYS;
}

int SetMode(int, unsigned) { return 0; }  // the new file is writable, as the older was

int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const unsigned chunk =
        size > INT_MAX ? static_cast<unsigned>(INT_MAX) : static_cast<unsigned>(size);
    const int written = _write(fd, data, chunk);
    if (written < 0) return errno;
    if (written == 0) return EIO;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

int ReadAt(int fd, std::uint64_t offset, char* data, std::size_t size, std::size_t& got) {
  if (_lseeki64(fd, static_cast<long long>(offset), SEEK_SET) < 0) return errno;
  const unsigned chunk =
      size > INT_MAX ? static_cast<unsigned>(INT_MAX) : static_cast<unsigned>(size);
  const int read = _read(fd, data, chunk);
  if (read < 0) return errno;
  got = static_cast<std::size_t>(read);
  return 0;
}

int SyncFile(int fd) { return _commit(fd) == 0 ? 0 : errno; }

int SyncData(int fd) { return SyncFile(fd); }

int SyncFileSystem(int, const std::string&) { return ENOSYS; }

int SyncDataAt(const std::string& path) {
  const int fd = _wopen(NativePath(path).c_str(), _O_RDWR | _O_BINARY);
  if (fd < 0) return errno;
  const int error = SyncFile(fd);
  _close(fd);
  return error;
}

std::optional<std::uint64_t> WaitingBytes(const std::string&) { return std::nullopt; }

int Close(int fd) { return _close(fd) == 0 ? 0 : errno; }

int ReserveDescriptors(std::size_t) { return 0; }  // outputs close as they are completed

int GiveName(Temporary& file, const std::string&) { return file.path.empty() ? EINVAL : 0; }

int LinkAs(const Temporary&, const std::string&) { return EINVAL; }  // every file has a name

int Replace(const std::string& from, const std::string& to) {
  std::error_code error;
  fs::rename(NativePath(from), NativePath(to), error);  // replaces an existing target
  return ErrorOf(error);
}

namespace {

// Why CreateFileW failed, as the callers tell it: held open by another program, not
// there, or refused.
int ErrorOfOpen() {
  switch (GetLastError()) {
    case ERROR_SHARING_VIOLATION:
      return EBUSY;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    default:
      return EACCES;
  }
}

}  // namespace

int LinkAside(const std::string& path, const std::string& directory, std::string& aside) {
  aside.clear();
  // A file that another program holds open without sharing its deletion can be neither
  // replaced nor rid of a second name while it is held: such a file gets none, and the
  // replacing fails with nothing left behind. The file stays open here, with deletion
  // shared, until it has its second name: no program can hold it so in between.
  const HANDLE held = CreateFileW(
      NativePath(path).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    return ErrorOfOpen();
  }
  std::error_code error;
  const std::string name = HiddenName(directory, ".old");
  fs::create_hard_link(NativePath(path), NativePath(name), error);
  CloseHandle(held);
  if (!error) aside = name;
  return ErrorOf(error);
}

int Remove(const std::string& path) {
  std::error_code error;
  fs::remove(NativePath(path), error);
  return ErrorOf(error);
}

int SyncDirectory(const std::string&) { return 0; }  // renames are durable there already

// A directory cannot be locked here: a hidden lock file in it (".tesslar.lock") is,
// opened with nothing shared, so that no other handle, of this process or another, can
// be opened while it is held. The system removes it with its handle, at a crash too:
// a run that waits never finds a file that is about to go.
int LockDirectory(const std::string& directory, int& lock) {
  lock = -1;
  std::string path = directory;
  if (path.back() != '\\' && path.back() != '/') path += '\\';
  path += ".tesslar.lock";
  const HANDLE held =
      CreateFileW(NativePath(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    return ErrorOfOpen();
  }
  lock = _open_osfhandle(reinterpret_cast<std::intptr_t>(held), _O_RDWR);
  if (lock >= 0) return 0;
  CloseHandle(held);
  return EMFILE;
}

}  // namespace tesslar::disk
