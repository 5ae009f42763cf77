// Output files on disk: written to a temporary file beside the target, synced, and only
// then put in the target's place, with the older file kept aside until the run is done.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "files/disk_files.h"
#include "files/disk_primitives.h"
#include "files/temporary_names.h"
#include "tesslar/file_system.h"

namespace tesslar {

namespace {

// Anonymous temporary files keep their descriptor open until the run's end, as they
// have no name to be opened by again. They may take half of the process's descriptors;
// beyond, outputs get named temporary files, which close when complete.
class AnonymousBudget {
 public:
  static bool Take() {
    if (inUse_.fetch_add(1) < Limit()) return true;
    inUse_.fetch_sub(1);
    return false;
  }
  static void Give() { inUse_.fetch_sub(1); }
  static long Limit() {
    static const long limit = DescriptorLimit() / 2;
    return limit;
  }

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

// Outputs are numbered as they are completed; a sync of a directory's whole file system
// covers every output of that directory completed before it began, and their own Sync
// then has nothing left to do.
class FileSystemSyncs {
 public:
  // The number of an output whose data are all written.
  static std::uint64_t Completed() { return ++completed_; }

  // Syncs the file system of directory; where that fails or cannot be promised, the
  // outputs are left to their own syncs.
  static void SyncWhole(const std::string& directory) {
    const std::lock_guard<std::mutex> hold(mutex_);
    const std::uint64_t covered = completed_.load();
    if (disk::SyncFileSystem(-1, directory) == 0) syncedThrough_[directory] = covered;
  }

  static bool Covers(const std::string& directory, std::uint64_t completed) {
    const std::lock_guard<std::mutex> hold(mutex_);
    const auto synced = syncedThrough_.find(directory);
    return synced != syncedThrough_.end() && synced->second >= completed;
  }

 private:
  static inline std::atomic<std::uint64_t> completed_{0};
  static inline std::mutex mutex_;
  static inline std::map<std::string, std::uint64_t> syncedThrough_;
};

class DiskOutputFile : public OutputFile {
 public:
  // directory: the target's; olderSeen: a file stood at target when the output was
  // created.
  DiskOutputFile(disk::Temporary file, std::string target, std::string directory, bool budgeted,
                 bool olderSeen)
      : file_(std::move(file)),
        target_(std::move(target)),
        directory_(std::move(directory)),
        budgeted_(budgeted),
        olderSeen_(olderSeen) {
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
    // An anonymous file keeps its descriptor: its name is given at Commit through it.
    // close is where a delayed write error (network file systems) shows up.
    if (!file_.path.empty()) Check(CloseFile());
    completion_ = FileSystemSyncs::Completed();
    completed_ = true;
  }

  // The data are on disk before the file can replace its target: after a crash the
  // target is the older file or the new one, never an empty or a partial one.
  void Sync() override {
    if (synced_) return;
    Complete();
    if (!FileSystemSyncs::Covers(directory_, completion_)) {
      Check(file_.fd >= 0 ? disk::SyncData(file_.fd) : disk::SyncDataAt(file_.path));
    }
    synced_ = true;
  }

  void CheckTarget() override {
    disk::Target now;
    Check(disk::InspectTarget(target_, now));
    if (now.directory) Fail(EISDIR);
    if (now.writeProtected) Fail(EACCES);
  }

  void Commit() override {
    Sync();
    // Each name it makes is known to the cleanup before an interrupt takes effect.
    const cleanup::DeferInterrupts whileNaming;
    if (file_.path.empty()) {
      // Where the target has no file yet, the anonymous file takes its name at once.
      if (!olderSeen_ && disk::LinkAs(file_, target_) == 0) {
        hadOlder_ = false;
        committed_ = true;
        if (const int closing = CloseFile(); closing != 0) {
          Revert();
          Fail(closing);
        }
        return;
      }
      Check(disk::GiveName(file_, directory_));
      fileName_ = cleanup::RegisteredName(file_.path);
      Check(CloseFile());
    }
    // Kept aside for Revert; where no second name can be made, there is no way back.
    const int aside = disk::LinkAside(target_, directory_, aside_);
    if (aside == 0) asideName_ = cleanup::RegisteredName(aside_);
    hadOlder_ = aside != ENOENT;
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
  const bool olderSeen_;
  std::uint64_t completion_ = 0;  // its number among the completed outputs
  bool hadOlder_ = false;
  bool completed_ = false;
  bool synced_ = false;
  bool committed_ = false;
};

// What the creation of an output may take from before: what stood at its path, and an
// anonymous file made in its directory, whose budget goes with it.
struct Ahead {
  const FileFacts* facts = nullptr;  // nullptr: the creation looks itself
  int fd = -1;
  // The permission bits fd was given, when it was given any: those of a regular file
  // that was not write-protected.
  std::optional<unsigned> mode;

  int Take() { return std::exchange(fd, -1); }
};

#ifndef _WIN32
// The target as the facts show it, where the creation would look at it the same way:
// not a link, which is looked at itself, nor a path that could not be looked at, which
// is asked anew for its reason. False where the facts do not do.
bool TargetAsSeen(const std::string& path, const FileFacts& facts, bool knownWritable,
                  disk::Target& target) {
  if (facts.link || facts.kind == FileFacts::Kind::Unreachable) return false;
  if (facts.Exists()) {
    target = disk::TargetAsSeen(path, facts.kind == FileFacts::Kind::Regular,
                                facts.kind == FileFacts::Kind::Directory, facts.permissions,
                                knownWritable ? std::optional<bool>(false) : std::nullopt);
  }
  return true;
}
#endif

std::unique_ptr<OutputFile> CreateOutput(const std::string& path, bool anonymousWanted,
                                         Ahead& ahead) {
  const auto fail = [&](int error) {
    return FileError(FileError::Access::Write, path, SystemReason(error));
  };
  disk::Target older;
  std::string directory = DirectoryOf(path);
  bool seen = false;
#ifndef _WIN32  // the facts have no permission bits there
  // A file made ahead for a regular file was made for one that may be written.
  seen = ahead.facts != nullptr && TargetAsSeen(path, *ahead.facts, ahead.fd >= 0, older);
#endif
  if (!seen) {
    if (const int error = disk::InspectTarget(path, older); error != 0) throw fail(error);
  }
  if (older.directory) throw fail(EISDIR);
  // Replacing would go round the protection: rename needs only the directory's rights.
  if (older.writeProtected) throw fail(EACCES);

  disk::Temporary file;
  const cleanup::DeferInterrupts untilRegistered;  // a named file is known to the cleanup
  const bool takesAhead = ahead.fd >= 0;
  const bool budgeted = takesAhead || (anonymousWanted && AnonymousBudget::Take());
  if (takesAhead) {
    file.fd = ahead.Take();
  } else if (const int error = disk::CreateTemporary(directory, budgeted, file); error != 0) {
    if (budgeted) AnonymousBudget::Give();
    throw fail(error);
  }
  // A symbolic link is replaced itself: what it names is never written.
  const int fd = file.fd;
  const bool anonymous = file.path.empty();
  if (budgeted && !anonymous) AnonymousBudget::Give();  // the system offers none here
  auto output = std::make_unique<DiskOutputFile>(std::move(file), path, std::move(directory),
                                                 budgeted && anonymous, older.exists);
  if (older.regular) {
    // Set-user-ID and set-group-ID bits are not handed on to a file of new contents.
    const unsigned mode = older.mode & ~(disk::kSetUserId | disk::kSetGroupId);
    const bool given = takesAhead && ahead.mode == mode;
    if (const int error = given ? 0 : disk::SetMode(fd, mode); error != 0) throw fail(error);
  }
  return output;
}

class DiskPreparedOutput : public PreparedOutput {
 public:
  DiskPreparedOutput(std::string path, const FileFacts& facts, bool anonymousWanted)
      : path_(std::move(path)), facts_(facts), anonymousWanted_(anonymousWanted) {
    ahead_.facts = &facts_;
  }
  ~DiskPreparedOutput() override {
    if (ahead_.fd < 0) return;
    disk::Close(ahead_.Take());
    AnonymousBudget::Give();
  }
  DiskPreparedOutput(const DiskPreparedOutput&) = delete;
  DiskPreparedOutput& operator=(const DiskPreparedOutput&) = delete;

  std::unique_ptr<OutputFile> Create() override {
    return CreateOutput(path_, anonymousWanted_, ahead_);
  }

  // Makes the anonymous file ahead, where the output would get one: nothing where it is
  // refused or the system offers none, and the creation makes its own.
  void MakeFile() {
#ifndef _WIN32
    const bool refused = facts_.kind == FileFacts::Kind::Directory ||
                         (facts_.kind == FileFacts::Kind::Regular &&
                          disk::WriteProtected(path_, facts_.permissions));
    if (!anonymousWanted_ || refused || !AnonymousBudget::Take()) return;
    int fd = -1;
    if (disk::CreateAnonymous(DirectoryOf(path_), fd) != 0) {
      AnonymousBudget::Give();
      return;
    }
    ahead_.fd = fd;
    if (facts_.kind == FileFacts::Kind::Regular) {
      const unsigned mode = facts_.permissions & ~(disk::kSetUserId | disk::kSetGroupId);
      if (disk::SetMode(fd, mode) == 0) ahead_.mode = mode;
    }
#endif
  }

 private:
  const std::string path_;
  const FileFacts facts_;
  const bool anonymousWanted_;
  Ahead ahead_;
};

}  // namespace

// Only facts the creation takes as they are (see TargetAsSeen) are prepared from.
std::unique_ptr<PreparedOutput> DiskFileSystem::PrepareOutput(const std::string& path,
                                                              const FileFacts& facts) {
#ifdef _WIN32
  static_cast<void>(path);
  static_cast<void>(facts);
  return nullptr;  // the facts have no permission bits there, and there are no anonymous files
#else
  if (facts.link || facts.kind == FileFacts::Kind::Unreachable) return nullptr;
  auto prepared = std::make_unique<DiskPreparedOutput>(
      path, facts, temporaries_ == Temporaries::AnonymousWherePossible);
  prepared->MakeFile();
  return prepared;
#endif
}

std::optional<std::uint64_t> DiskFileSystem::WaitingBytes(const std::string& directory) const {
  return disk::WaitingBytes(directory);
}

void DiskFileSystem::SyncFileSystemOf(const std::string& directory) {
  FileSystemSyncs::SyncWhole(directory);
}

void DiskFileSystem::ExpectOutputs(std::size_t count) {
  if (temporaries_ != Temporaries::AnonymousWherePossible) return;
  // Only room is made: a failure leaves the table to grow as it would.
  disk::ReserveDescriptors(std::min(count, static_cast<std::size_t>(AnonymousBudget::Limit())));
}

std::unique_ptr<OutputFile> DiskFileSystem::CreateReplacing(const std::string& path) {
  Ahead nothing;
  return CreateOutput(path, temporaries_ == Temporaries::AnonymousWherePossible, nothing);
}

}  // namespace tesslar
