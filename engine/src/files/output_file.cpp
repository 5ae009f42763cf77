// Output files on disk: written to a temporary file beside the target, synced, and only
// then put in the target's place, with the older file kept aside until the run is done.

#include <atomic>
#include <cerrno>
#include <memory>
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
    // Each name it makes is known to the cleanup before an interrupt takes effect.
    const cleanup::DeferInterrupts whileNaming;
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

}  // namespace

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
  const cleanup::DeferInterrupts untilRegistered;  // a named file is known to the cleanup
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

}  // namespace tesslar
