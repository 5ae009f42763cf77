#pragma once
// RunFollower: watches the files of the preview's run with Qt's file system watcher, on
// the files and on their directories (so that a file replaced by a rename or created
// again is seen), and tells once a new version has settled by the rule the command
// line's --watch uses (tesslar::SettledChanges), or once a file has gone.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QObject>
#include <QString>

#include "tesslar/file_watcher.h"

class QFileSystemWatcher;

namespace tesslar::ui {

class RunFollower : public QObject {
  Q_OBJECT

 public:
  explicit RunFollower(QObject* parent = nullptr);
  ~RunFollower() override;

  // Watches names in directory (bytes, as a run takes them) in place of what it watched;
  // a change is measured against the versions they have now. The files it watches
  // already go on with their watch, so that a save while their run read them counts.
  void Follow(const std::string& directory, const std::vector<std::string>& names);
  // Watches nothing.
  void Stop();

 signals:
  // One or more of the files has settled in a new version.
  void Changed();
  // The file (a name as Follow had it) has gone; told once, until it is back.
  void Deleted(const std::string& name);

 private:
  class News;

  // Compares the file with its last look and hands a new version to the settle rule.
  void LookAt(std::size_t file);
  void LookInDirectory(const QString& directory);
  void Deliver(std::uint64_t watch, const FileChanges& changes);

  std::string directory_;
  std::vector<std::string> names_;
  std::vector<std::string> paths_;
  std::vector<QString> shownPaths_;
  std::vector<QString> directories_;  // of each file
  std::vector<FileVersion> looks_;    // at the last look, from this thread
  QFileSystemWatcher* watcher_ = nullptr;
  std::shared_ptr<News> news_;
  // Blocks in the settle rule, which waits for the news the watcher hands over.
  std::thread settle_;
  std::uint64_t watch_ = 0;  // counts the watches: what an earlier one settled is dropped
};

}  // namespace tesslar::ui
