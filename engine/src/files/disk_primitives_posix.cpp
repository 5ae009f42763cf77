#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/utsname.h>
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include "files/disk_primitives.h"

namespace tesslar::disk {

namespace {

// ".tesslar-<process>-<number><ending>" in directory: short, and apart from the
// names of other processes and of this one's other files.
std::string HiddenName(const std::string& directory, const char* ending) {
  static std::atomic<unsigned long> counter{0};
  // Asked once: the process never makes names in a child it forks (POV-Ray is started
  // by posix_spawn).
  static const long process = static_cast<long>(getpid());
  std::string path = directory.empty() ? std::string(".") : directory;
  if (path.back() != '/') path += '/';
  return path + ".tesslar-" + std::to_string(process) + "-" + std::to_string(counter++) + ending;
}

constexpr int kAttempts = 100;  // names taken by others are skipped, not fought over

// The number at the start of text, up to its end or to stop; 0 when there is none.
long NumberBefore(std::string_view& text, char stop) {
  const std::size_t end = stop == '\0' ? text.size() : text.find(stop);
  if (end == 0 || end == std::string_view::npos || end > 9) return 0;
  long number = 0;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    number = number * 10 + (text[i] - '0');
  }
  text.remove_prefix(std::min(end + 1, text.size()));
  return number;
}

}  // namespace

long MakerOfHiddenName(std::string_view name) {
  constexpr std::string_view kStart = ".tesslar-";
  if (name.substr(0, kStart.size()) != kStart) return 0;
  const bool ending = name.ends_with(".tmp") || name.ends_with(".old");
  if (!ending) return 0;
  name = name.substr(kStart.size(), name.size() - kStart.size() - 4);
  const long process = NumberBefore(name, '-');
  if (process == 0 || name.empty() || name.find_first_not_of("0123456789") != name.npos) return 0;
  return process;
}

bool WriteProtected(const std::string& path, unsigned mode) {
  // Root may write anything; a file that grants writing to no one is protected all
  // the same.
  return (mode & 0222u) == 0 || access(path.c_str(), W_OK) != 0;
}

int InspectTarget(const std::string& path, Target& target) {
  struct stat info {};
  target = {};
  if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
  target = TargetAsSeen(path, S_ISREG(info.st_mode), S_ISDIR(info.st_mode),
                        static_cast<unsigned>(info.st_mode) & 07777u);
  return 0;
}

int CreateTemporary(const std::string& directory, bool anonymous, Temporary& file) {
  const std::string where = directory.empty() ? std::string(".") : directory;
  file = {};
#ifdef O_TMPFILE
  if (anonymous) {
    file.fd = open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (file.fd >= 0) return 0;
    // Not every file system offers anonymous files; a named one does the same work.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }
#else
  (void)anonymous;
#endif
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string path = HiddenName(where, ".tmp");
    file.fd = open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
    if (file.fd >= 0) {
      file.path = path;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int CreateAnonymous(const std::string& directory, int& fd) {
#ifdef O_TMPFILE
  fd = open(directory.empty() ? "." : directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  return fd >= 0 ? 0 : errno;
#else
  static_cast<void>(directory);
  fd = -1;
  return ENOSYS;
#endif
}

int SetMode(int fd, unsigned mode) {
  return fchmod(fd, static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

int ReadAt(int fd, std::uint64_t offset, char* data, std::size_t size, std::size_t& got) {
  for (;;) {
    const ssize_t read = pread(fd, data, size, static_cast<off_t>(offset));
    if (read >= 0) {
      got = static_cast<std::size_t>(read);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int SyncFile(int fd) { return fsync(fd) == 0 ? 0 : errno; }

int SyncData(int fd) { return fdatasync(fd) == 0 ? 0 : errno; }

#ifdef __linux__
namespace {
// syncfs reports the write errors of the files it syncs from Linux 5.8 on; before, it
// returned 0 whatever became of them.
bool SyncfsReportsErrors() {
  utsname system{};
  int major = 0;
  int minor = 0;
  return uname(&system) == 0 && std::sscanf(system.release, "%d.%d", &major, &minor) == 2 &&
         (major > 5 || (major == 5 && minor >= 8));
}
}  // namespace

int SyncFileSystem(int fd, const std::string& directory) {
  static const bool reportsErrors = SyncfsReportsErrors();
  if (!reportsErrors) return ENOSYS;
  const int own = fd >= 0 ? -1
                          : open(directory.empty() ? "." : directory.c_str(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && own < 0) return errno;
  const int error = syncfs(fd >= 0 ? fd : own) == 0 ? 0 : errno;
  if (own >= 0) close(own);
  return error;
}
#else
int SyncFileSystem(int, const std::string&) { return ENOSYS; }
#endif

int SyncDataAt(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = SyncData(fd);
  close(fd);
  return error;
}

#ifdef __linux__
std::optional<std::uint64_t> WaitingBytes(const std::string& directory) {
  constexpr decltype(statfs::f_type) kTmpfs = 0x01021994;
  constexpr decltype(statfs::f_type) kRamfs = static_cast<decltype(statfs::f_type)>(0x858458f6);
  struct statfs where {};
  if (statfs(directory.empty() ? "." : directory.c_str(), &where) == 0 &&
      (where.f_type == kTmpfs || where.f_type == kRamfs)) {
    return 0;
  }
  std::FILE* info = std::fopen("/proc/meminfo", "re");
  if (info == nullptr) return std::nullopt;
  std::uint64_t total = 0;
  int found = 0;
  char line[128];
  while (found < 2 && std::fgets(line, sizeof line, info) != nullptr) {
    unsigned long long kibibytes = 0;
    if (std::sscanf(line, "Dirty: %llu kB", &kibibytes) == 1 ||
        std::sscanf(line, "Writeback: %llu kB", &kibibytes) == 1) {
      total += std::uint64_t{kibibytes} * 1024;
      ++found;
    }
  }
  std::fclose(info);
  if (found < 2) return std::nullopt;
  return total;
}
#else
std::optional<std::uint64_t> WaitingBytes(const std::string&) { return std::nullopt; }
#endif

int Close(int fd) {
  // After close, even a failed one, the descriptor is gone: never retried.
  return close(fd) == 0 || errno == EINTR ? 0 : errno;
}

int ReserveDescriptors(std::size_t count) {
  const long limit = sysconf(_SC_OPEN_MAX);
  if (count == 0 || limit <= 0) return 0;
  // Beyond the descriptors open already, whose number is not known here; the table
  // grows in steps anyway.
  constexpr std::size_t kOpenBefore = 64;
  const long highest = static_cast<long>(
      std::min<std::size_t>(count + kOpenBefore, static_cast<std::size_t>(limit)));
  const int any = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (any < 0) return errno;
  // The lowest free descriptor from highest - 1 on: nothing open is touched.
  const int high = fcntl(any, F_DUPFD_CLOEXEC, static_cast<int>(highest - 1));
  const int error = high < 0 ? errno : 0;
  if (high >= 0) close(high);
  close(any);
  return error;
}

namespace {

// Links the open file fd under path. The descriptor itself is the cheapest way, which the
// system grants to some processes (one that may read any directory, on some kernels the
// file's opener); the others go through /proc, which costs a walk of its own. Tried
// until it is refused once.
int LinkDescriptor(int fd, const std::string& path) {
#ifdef AT_EMPTY_PATH
  static std::atomic<bool> byDescriptor{true};
  if (byDescriptor.load(std::memory_order_relaxed)) {
    if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return errno;
    byDescriptor.store(false, std::memory_order_relaxed);
  }
#endif
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

}  // namespace

int GiveName(Temporary& file, const std::string& directory) {
  if (!file.path.empty()) return 0;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string path = HiddenName(directory, ".tmp");
    const int error = LinkDescriptor(file.fd, path);
    if (error == 0) {
      file.path = path;
      return 0;
    }
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

int LinkAs(const Temporary& file, const std::string& target) {
  if (!file.path.empty()) return EINVAL;
  return LinkDescriptor(file.fd, target);
}

int Replace(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int LinkAside(const std::string& path, const std::string& directory, std::string& aside) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    aside = HiddenName(directory, ".old");
    // Flags 0: a symbolic link gets a second name itself, its target is left alone.
    if (linkat(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), 0) == 0) return 0;
    if (errno != EEXIST) break;
  }
  const int error = errno;
  aside.clear();
  return error;
}

int Remove(const std::string& path) { return unlink(path.c_str()) == 0 ? 0 : errno; }

int SyncDirectory(const std::string& directory) {
  const int fd =
      open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  return error;
}

// The directory itself is locked: no lock file to leave behind, nor to remove while
// another run waits for it. flock belongs to the open file, not to the process: two runs
// of one process keep apart too.
int LockDirectory(const std::string& directory, int& lock) {
  lock = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock < 0) return errno;
  if (flock(lock, LOCK_EX | LOCK_NB) == 0) return 0;
  const int error = errno == EWOULDBLOCK ? EBUSY : errno;
  close(lock);
  lock = -1;
  return error;
}

}  // namespace tesslar::disk
