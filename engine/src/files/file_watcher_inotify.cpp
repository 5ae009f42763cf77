// The watch on Linux: inotify on the directories of the files, so that a name that is
// written, renamed onto, deleted or created again is seen, whatever file it names then.

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <utility>

#include "tesslar/file_system.h"
#include "tesslar/file_watcher.h"

namespace tesslar {

namespace {

using Milliseconds = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// IN_OPEN, IN_MODIFY and the closes say when a writer is at work and when it is done;
// the others, that the name now names another file or none.
constexpr std::uint32_t kFileEvents = IN_OPEN | IN_MODIFY | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE |
                                      IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                      IN_MOVED_TO;
// The directory itself going away ends what its watch can tell.
constexpr std::uint32_t kDirectoryGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

std::string Reason(int error) {
  // The system's words for these speak of disks and open files.
  if (error == ENOSPC) {
    return "die Grenze der beobachteten Verzeichnisse ist erreicht "
           "(fs.inotify.max_user_watches)";
  }
  if (error == EMFILE) {
    return "die Grenze der Beobachtungen ist erreicht (fs.inotify.max_user_instances)";
  }
  return SystemReason(error);
}

WatchError DirectoryGone(const std::string& directory) {
  return WatchError("Verzeichnis " + directory +
                    " wird nicht mehr beobachtet: es wurde gelöscht, verschoben oder "
                    "ausgehängt");
}

// A watched directory, and the directory its path led to when the watch began.
struct WatchedDirectory {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
};

class InotifyWatcher final : public FileWatcher {
 public:
  explicit InotifyWatcher(const std::vector<std::string>& paths) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) throw WatchError("Die Dateien können nicht beobachtet werden: " + Reason(errno));
    files_.reserve(paths.size());
    for (const std::string& path : paths) {
      const std::size_t slash = path.rfind('/');
      const std::string directory = slash == 0 ? std::string("/") : path.substr(0, slash);
      const int watch =
          inotify_add_watch(fd_, directory.c_str(), kFileEvents | kDirectoryGone | IN_ONLYDIR);
      if (watch < 0) {
        const int error = errno;
        close(fd_);
        throw WatchError("Verzeichnis " + directory +
                         " kann nicht beobachtet werden: " + Reason(error));
      }
      // A directory named twice, or by two names, is one watch.
      WatchedDirectory watched{directory};
      struct stat info {};
      if (stat(directory.c_str(), &info) == 0) {
        watched.device = info.st_dev;
        watched.inode = info.st_ino;
      }
      directories_.emplace(watch, std::move(watched));
      byName_[{watch, path.substr(slash + 1)}].push_back(files_.size());
      files_.push_back({path, watch});
    }
  }
  ~InotifyWatcher() override { close(fd_); }
  InotifyWatcher(const InotifyWatcher&) = delete;
  InotifyWatcher& operator=(const InotifyWatcher&) = delete;

  std::vector<std::size_t> Wait(std::optional<Milliseconds> timeout) override {
    const SteadyClock::time_point deadline =
        timeout ? SteadyClock::now() + *timeout : SteadyClock::time_point::max();
    for (;;) {
      int wait = -1;  // no CPU at all while nothing happens
      if (timeout) {
        const auto left = std::chrono::ceil<Milliseconds>(deadline - SteadyClock::now());
        if (left <= Milliseconds::zero()) return {};
        wait = static_cast<int>(std::min<Milliseconds::rep>(left.count(), INT_MAX));
      }
      pollfd events{.fd = fd_, .events = POLLIN, .revents = 0};
      const int ready = poll(&events, 1, wait);
      if (ready < 0 && errno != EINTR) {
        throw WatchError("Die Dateien können nicht mehr beobachtet werden: " + Reason(errno));
      }
      if (ready <= 0) continue;
      std::vector<std::size_t> news = ReadNews();
      if (!news.empty()) return news;
    }
  }

  FileVersion Look(std::size_t file) const override {
    CheckDirectory(files_[file].watch);
    return LookAtFile(files_[file].path);
  }

  bool BeingWritten(std::size_t file) const override { return files_[file].writing; }

 private:
  struct Watched {
    std::string path;
    int watch;             // of its directory
    int opened = 0;        // opens seen and not yet closed
    bool writing = false;  // modified while open, since the last close of a writer
  };

  // Throws WatchError when the directory's path leads to it no longer. The system tells
  // nothing when a directory that a process still holds (as its working directory) is
  // deleted, nor when a directory above it is moved: the files' names would then be
  // looked at where they are no longer watched.
  void CheckDirectory(int watch) const {
    const WatchedDirectory& directory = directories_.at(watch);
    struct stat info {};
    if (stat(directory.path.c_str(), &info) != 0 || info.st_dev != directory.device ||
        info.st_ino != directory.inode) {
      throw DirectoryGone(directory.path);
    }
  }

  // Every event queued, as the files they concern, each once, in index order.
  std::vector<std::size_t> ReadNews() {
    std::vector<bool> touched(files_.size(), false);
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN) break;
        throw WatchError("Die Dateien können nicht mehr beobachtet werden: " + Reason(errno));
      }
      for (ssize_t at = 0; at < got;) {
        inotify_event event;
        std::memcpy(&event, buffer + at, sizeof event);
        const char* const name = buffer + at + sizeof event;
        at += static_cast<ssize_t>(sizeof event + event.len);
        Take(event, event.len > 0 ? std::string(name) : std::string(), touched);
      }
    }
    std::vector<std::size_t> news;
    for (std::size_t i = 0; i < touched.size(); ++i) {
      if (touched[i]) news.push_back(i);
    }
    return news;
  }

  void Take(const inotify_event& event, const std::string& name, std::vector<bool>& touched) {
    if ((event.mask & IN_Q_OVERFLOW) != 0) {
      // Events were lost: any file may have changed, and no close is to be waited for.
      for (std::size_t i = 0; i < files_.size(); ++i) {
        touched[i] = true;
        files_[i].opened = 0;
        files_[i].writing = false;
      }
      return;
    }
    if ((event.mask & kDirectoryGone) != 0) {
      const auto directory = directories_.find(event.wd);
      throw DirectoryGone(directory == directories_.end() ? std::string() : directory->second.path);
    }
    const auto files = byName_.find({event.wd, name});
    if (files == byName_.end()) return;
    for (const std::size_t i : files->second) {
      if (TakeFileEvent(event.mask, files_[i])) touched[i] = true;
    }
  }

  // What an event says of a file's writer; whether it is news. A writer holds the file
  // only between an open that the watch saw and its close: a change without one (a
  // truncate, a writer that opened the file before the watch began) settles by the quiet
  // time. Opens and closes that leave it as it was (readers, the run itself) are no news.
  static bool TakeFileEvent(std::uint32_t mask, Watched& file) {
    const bool wasWriting = file.writing;
    if ((mask & IN_OPEN) != 0) ++file.opened;
    if ((mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) != 0 && file.opened > 0) --file.opened;
    if ((mask & IN_MODIFY) != 0 && file.opened > 0) file.writing = true;
    if ((mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) != 0) {
      // The name names another file now, which a writer of the old one does not write.
      file.opened = 0;
    }
    if ((mask & IN_CLOSE_WRITE) != 0 || file.opened == 0) file.writing = false;
    const std::uint32_t openOrClose = IN_OPEN | IN_CLOSE_NOWRITE;
    return (mask & ~openOrClose) != 0 || file.writing != wasWriting;
  }

  int fd_ = -1;
  std::map<int, WatchedDirectory> directories_;
  std::map<std::pair<int, std::string>, std::vector<std::size_t>> byName_;
  std::vector<Watched> files_;
};

}  // namespace

std::unique_ptr<FileWatcher> WatchFiles(const std::vector<std::string>& paths) {
  return std::make_unique<InotifyWatcher>(paths);
}

}  // namespace tesslar
