#pragma once
// Tells a front end that files it names have been saved anew, deleted or created again:
// from the system's notifications on the files' directories where it has them (inotify
// on Linux: a file replaced by a rename is seen as well), else by looking at the files
// twice a second. SettledChanges waits until the files are quiet, so that a file being
// written is never taken half.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tesslar {

// A file as a watch compares it: another file under the name, another size or another
// time of change is another version.
struct FileVersion {
  bool exists = false;   // the name names a file that can be looked at
  bool regular = false;  // a regular file, not a directory, a FIFO or a device
  std::uint64_t device = 0;
  std::uint64_t inode = 0;  // 0 where the system gives none (Windows)
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // modification time in the system's units
  std::int64_t changed = 0;   // time of the last status change (POSIX), else 0

  bool operator==(const FileVersion&) const = default;
};

// The version of the file at path, following links.
FileVersion LookAtFile(const std::string& path);

// A watch that cannot be set up or goes on no longer; the message is German, one line.
class WatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the system tells of the files of a watch, each known by its index.
class FileWatcher {
 public:
  virtual ~FileWatcher() = default;

  // Blocks until the system tells of something that may concern the files, or until
  // timeout has passed (none: no limit). The files it may concern, none once the time
  // has passed; a file may be named although nothing of it changed. Throws WatchError
  // when a directory of the files can no longer be watched.
  virtual std::vector<std::size_t> Wait(std::optional<std::chrono::milliseconds> timeout) = 0;

  // The file as it is now. Throws WatchError when its directory's path no longer leads
  // to the directory watched (deleted while held, or moved with a directory above it).
  virtual FileVersion Look(std::size_t file) const = 0;

  // Whether the system has told of a write to the file and not yet of the writer's
  // close: it is being written, however long the writer pauses. False where the system
  // does not tell.
  virtual bool BeingWritten(std::size_t /*file*/) const { return false; }
};

// The system's watch of the files at paths (absolute); an index names paths[index].
// Throws WatchError.
std::unique_ptr<FileWatcher> WatchFiles(const std::vector<std::string>& paths);

// A watch that looks at every file once an interval, for systems that do not tell.
std::unique_ptr<FileWatcher> PollFiles(const std::vector<std::string>& paths,
                                       std::chrono::milliseconds interval);

// How long the files must be quiet before a watch takes them: the command line's and the
// preview window's.
inline constexpr std::chrono::milliseconds kWatchQuietTime(300);

// The line that tells, once, that the file name of a watch of files in all has gone:
// it is watched on, as the others are, and taken again once it is back. German.
std::string WatchedFileGone(std::string_view name, std::size_t files);

// What became of watched files, by index.
struct FileChanges {
  std::vector<std::size_t> changed;  // there, in another version than before
  std::vector<std::size_t> deleted;  // there before, gone now
};

// Turns a watcher's news into settled changes: every file the watcher named has been
// quiet for the quiet time (no news of any file, and its version the same at the start
// and the end of that time), no writer is known to have it open, and it is not an empty
// regular file (a writer creates a file before it writes it). The timer runs only while
// news waits to settle; in between, Next blocks in the watcher.
class SettledChanges {
 public:
  // The versions now are the ones the first change is measured against.
  SettledChanges(FileWatcher& watcher, std::size_t files, std::chrono::milliseconds quiet);

  // Blocks until files have settled in another version than the one they had when they
  // last settled (or at the start), or have gone; a file deleted is told once, until it
  // is there again. Throws WatchError.
  FileChanges Next();

 private:
  bool Ripe(std::size_t file) const;

  FileWatcher& watcher_;
  std::chrono::milliseconds quiet_;
  std::vector<FileVersion> settled_;  // as the last change of each file left it
  std::vector<FileVersion> seen_;     // at the last news of each file
  std::vector<bool> pending_;         // news not yet settled
};

}  // namespace tesslar
