#include "run_follower.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMetaObject>

#include "qt_glue.h"
#include "tesslar/mod_std.h"

namespace tesslar::ui {

// The watcher the settle rule waits in: the Qt watcher's news of a file, handed over
// from the window's thread. Qt tells of no writer that holds a file open, so only the
// quiet time and the versions decide, as with the look twice a second on Windows.
class RunFollower::News final : public FileWatcher {
 public:
  // Ends the settle rule's wait, from the window's thread.
  struct Stopped {};

  explicit News(std::vector<std::string> paths) : paths_(std::move(paths)) {}

  void Tell(std::size_t file) {
    {
      const std::lock_guard lock(mutex_);
      news_.push_back(file);
    }
    wake_.notify_one();
  }

  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    wake_.notify_one();
  }

  std::vector<std::size_t> Wait(std::optional<std::chrono::milliseconds> timeout) override {
    std::unique_lock lock(mutex_);
    const auto told = [this] { return stopped_ || !news_.empty(); };
    if (!timeout) {
      wake_.wait(lock, told);
    } else if (!wake_.wait_for(lock, *timeout, told)) {
      return {};
    }
    if (stopped_) throw Stopped{};
    return std::exchange(news_, {});
  }

  FileVersion Look(std::size_t file) const override { return LookAtFile(paths_[file]); }

 private:
  const std::vector<std::string> paths_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::size_t> news_;
  bool stopped_ = false;
};

RunFollower::RunFollower(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)) {
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
    for (std::size_t i = 0; i < shownPaths_.size(); ++i) {
      if (shownPaths_[i] == path) LookAt(i);
    }
  });
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &RunFollower::LookInDirectory);
}

RunFollower::~RunFollower() { Stop(); }

void RunFollower::Follow(const std::string& directory, const std::vector<std::string>& names) {
  if (directory == directory_ && names == names_) return;
  Stop();
  if (names.empty()) return;
  directory_ = directory;
  names_ = names;
  for (const std::string& name : names) {
    paths_.push_back(JoinPath(directory, name));
    shownPaths_.push_back(ShownPath(paths_.back()));
    directories_.push_back(QFileInfo(shownPaths_.back()).absolutePath());
    looks_.push_back(LookAtFile(paths_.back()));
  }
  // The files for a write in place, their directories for a file renamed into place,
  // deleted or created; a file that is not there yet is added once it is.
  QStringList watched(directories_.begin(), directories_.end());
  watched.removeDuplicates();
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    if (looks_[i].exists) watched << shownPaths_[i];
  }
  watcher_->addPaths(watched);

  news_ = std::make_shared<News>(paths_);
  auto rule = std::make_unique<SettledChanges>(*news_, paths_.size(), kWatchQuietTime);
  const std::uint64_t watch = ++watch_;
  // news stays with the thread as long as the rule that waits in it.
  settle_ = std::thread([this, news = news_, rule = std::move(rule), watch] {
    try {
      for (;;) {
        FileChanges changes = rule->Next();
        QMetaObject::invokeMethod(
            this, [this, watch, changes = std::move(changes)] { Deliver(watch, changes); },
            Qt::QueuedConnection);
      }
    } catch (const News::Stopped&) {
    }
  });
}

void RunFollower::Stop() {
  if (news_ != nullptr) news_->Stop();
  if (settle_.joinable()) settle_.join();
  news_.reset();
  ++watch_;
  const QStringList watched = watcher_->files() + watcher_->directories();
  if (!watched.isEmpty()) watcher_->removePaths(watched);
  directory_.clear();
  names_.clear();
  paths_.clear();
  shownPaths_.clear();
  directories_.clear();
  looks_.clear();
}

void RunFollower::LookAt(std::size_t file) {
  const FileVersion now = LookAtFile(paths_[file]);
  FileVersion& last = looks_[file];
  if (now == last) return;
  // Another file under the name: Qt's watch of the file stays with the one it replaced.
  if (now.exists && (!last.exists || now.inode != last.inode || now.device != last.device)) {
    const QString& path = shownPaths_[file];
    if (watcher_->files().contains(path)) watcher_->removePath(path);
    watcher_->addPath(path);
  }
  last = now;
  news_->Tell(file);
}

void RunFollower::LookInDirectory(const QString& directory) {
  for (std::size_t i = 0; i < directories_.size(); ++i) {
    if (directories_[i] == directory) LookAt(i);
  }
}

void RunFollower::Deliver(std::uint64_t watch, const FileChanges& changes) {
  if (watch != watch_) return;
  // Names first: what a slot does may end the watch.
  std::vector<std::string> deleted;
  for (const std::size_t i : changes.deleted) deleted.push_back(names_[i]);
  for (const std::string& name : deleted) emit Deleted(name);
  if (!changes.changed.empty() && watch == watch_) emit Changed();
}

}  // namespace tesslar::ui
