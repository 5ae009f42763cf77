// What every watch shares: a file's version, the watch that looks at the files in turn,
// and the rule that decides when news has settled.

#include "tesslar/file_watcher.h"

#include <algorithm>
#include <utility>

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "tesslar/native_path.h"
#else
#include <sys/stat.h>

#include <thread>
#endif

namespace tesslar {

namespace {

using Milliseconds = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

void Pause(Milliseconds time) {
#ifdef _WIN32
  Sleep(static_cast<DWORD>(time.count()));
#else
  std::this_thread::sleep_for(time);
#endif
}

class PollingWatcher final : public FileWatcher {
 public:
  PollingWatcher(std::vector<std::string> paths, Milliseconds interval)
      : paths_(std::move(paths)), interval_(interval) {
    looks_.reserve(paths_.size());
    for (const std::string& path : paths_) looks_.push_back(LookAtFile(path));
  }

  std::vector<std::size_t> Wait(std::optional<Milliseconds> timeout) override {
    const SteadyClock::time_point deadline =
        timeout ? SteadyClock::now() + *timeout : SteadyClock::time_point::max();
    for (;;) {
      Milliseconds step = interval_;
      if (timeout) {
        const auto left = std::chrono::ceil<Milliseconds>(deadline - SteadyClock::now());
        if (left <= Milliseconds::zero()) return {};
        step = std::min(step, left);
      }
      Pause(step);
      std::vector<std::size_t> news;
      for (std::size_t i = 0; i < paths_.size(); ++i) {
        FileVersion now = LookAtFile(paths_[i]);
        if (now == looks_[i]) continue;
        looks_[i] = now;
        news.push_back(i);
      }
      if (!news.empty()) return news;
    }
  }

  FileVersion Look(std::size_t file) const override { return LookAtFile(paths_[file]); }

 private:
  std::vector<std::string> paths_;
  Milliseconds interval_;
  std::vector<FileVersion> looks_;  // at the last look, against which the next one compares
};

}  // namespace

FileVersion LookAtFile(const std::string& path) {
  FileVersion version;
#ifdef _WIN32
  // No file index without opening the file, which a writer may refuse to share: the
  // size and the time of the last write tell a new version.
  namespace fs = std::filesystem;
  const fs::path native = NativePath(path);
  std::error_code error;
  const fs::file_status status = fs::status(native, error);
  if (error || !fs::exists(status)) return version;
  version.exists = true;
  version.regular = fs::is_regular_file(status);
  if (version.regular) {
    const std::uintmax_t size = fs::file_size(native, error);
    if (!error) version.size = size;
  }
  const fs::file_time_type written = fs::last_write_time(native, error);
  if (!error) version.modified = written.time_since_epoch().count();
#else
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return version;
  version.exists = true;
  version.regular = S_ISREG(info.st_mode);
  version.device = static_cast<std::uint64_t>(info.st_dev);
  version.inode = static_cast<std::uint64_t>(info.st_ino);
  version.size = static_cast<std::uint64_t>(info.st_size);
  constexpr std::int64_t kNanoseconds = 1000000000;
  version.modified = std::int64_t{info.st_mtim.tv_sec} * kNanoseconds + info.st_mtim.tv_nsec;
  version.changed = std::int64_t{info.st_ctim.tv_sec} * kNanoseconds + info.st_ctim.tv_nsec;
#endif
  return version;
}

std::unique_ptr<FileWatcher> PollFiles(const std::vector<std::string>& paths,
                                       std::chrono::milliseconds interval) {
  return std::make_unique<PollingWatcher>(paths, interval);
}

#ifndef __linux__
// Windows tells of changes in a directory too (ReadDirectoryChangesW), but not whether a
// writer still holds the file; a look twice a second costs next to nothing and behaves
// the same on every file system, shares and Wine included.
std::unique_ptr<FileWatcher> WatchFiles(const std::vector<std::string>& paths) {
  return PollFiles(paths, Milliseconds(500));
}
#endif

std::string WatchedFileGone(std::string_view name, std::size_t files) {
  std::string line(name);
  line += files == 1 ? " wurde gelöscht; sie wird weiter beobachtet"
                     : " wurde gelöscht; die übrigen Dateien werden weiter beobachtet";
  return line;
}

SettledChanges::SettledChanges(FileWatcher& watcher, std::size_t files,
                               std::chrono::milliseconds quiet)
    : watcher_(watcher), quiet_(quiet), pending_(files, false) {
  settled_.reserve(files);
  for (std::size_t i = 0; i < files; ++i) settled_.push_back(watcher_.Look(i));
  seen_ = settled_;
}

bool SettledChanges::Ripe(std::size_t file) const {
  const FileVersion& seen = seen_[file];
  return !watcher_.BeingWritten(file) && !(seen.regular && seen.size == 0);
}

FileChanges SettledChanges::Next() {
  for (;;) {
    bool pending = false;
    bool ripe = true;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      if (!pending_[i]) continue;
      pending = true;
      ripe = ripe && Ripe(i);
    }
    // A file that cannot settle yet waits for more news, without a timer.
    std::optional<Milliseconds> timeout;
    if (pending && ripe) timeout = quiet_;
    const std::vector<std::size_t> news = watcher_.Wait(timeout);
    if (!news.empty()) {
      for (const std::size_t i : news) {
        pending_[i] = true;
        seen_[i] = watcher_.Look(i);
      }
      continue;
    }
    if (!timeout) continue;

    // Quiet so long: a file whose version moved all the same (a writer the system does
    // not tell of) is quiet only once it stays.
    bool moved = false;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      if (!pending_[i]) continue;
      FileVersion now = watcher_.Look(i);
      if (now == seen_[i]) continue;
      seen_[i] = now;
      moved = true;
    }
    if (moved) continue;

    FileChanges changes;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      if (!pending_[i]) continue;
      pending_[i] = false;
      if (seen_[i] == settled_[i]) continue;
      if (seen_[i].exists) {
        changes.changed.push_back(i);
      } else if (settled_[i].exists) {
        changes.deleted.push_back(i);
      }
      settled_[i] = seen_[i];
    }
    if (!changes.changed.empty() || !changes.deleted.empty()) return changes;
  }
}

}  // namespace tesslar
