/*
 * Paths other than the failing one go straight to the disk file system. The failing path either
 * throws at creation or gets an Output, which wraps the disk's own file and forwards calls to it
 * until the chosen fault falls. Output records the fault and the whole writes in its
 * FaultyFileSystem through a reference, so that object must outlive the files it hands out.
 */
#include "faulty_file_system.h"

#include <algorithm>

namespace tesslar::faults {

class FaultyFileSystem::Output : public OutputFile {
 public:
  Output(std::unique_ptr<OutputFile> disk, FaultyFileSystem& owner, std::string path)
      : disk_(std::move(disk)), owner_(owner), path_(std::move(path)) {}

  void Write(const char* data, std::size_t size) override {
    // With failAfterBytes_ at 10, a first write of 6 bytes passes; a second of 6 finds room for 4,
    // so 4 bytes reach the disk and it throws. A write that exactly fills the room still passes.
    const auto room = owner_.failAfterBytes_ - written_;
    if (owner_.fault_ == Fault::Write && static_cast<std::int64_t>(size) > room) {
      disk_->Write(data, static_cast<std::size_t>(std::max<std::int64_t>(room, 0)));
      Fail(kWriteReason);
    }
    disk_->Write(data, size);
    written_ += static_cast<std::int64_t>(size);
    ++owner_.writesBeforeFault_;
  }

  void Complete() override { disk_->Complete(); }
  void Sync() override { disk_->Sync(); }
  void CheckTarget() override { disk_->CheckTarget(); }
  void Commit() override {
    // Thrown before the disk's own commit, so the target is not replaced.
    if (owner_.fault_ == Fault::Commit) Fail(kCommitReason);
    disk_->Commit();
  }
  void Revert() noexcept override { disk_->Revert(); }
  void Release() noexcept override { disk_->Release(); }

 private:
  [[noreturn]] void Fail(const std::string& reason) {
    owner_.faulted_ = true;
    throw FileError(FileError::Access::Write, path_, reason);
  }

  std::unique_ptr<OutputFile> disk_;  // destroyed uncommitted, it removes its temporary
  FaultyFileSystem& owner_;
  std::string path_;
  std::int64_t written_ = 0;
};

std::unique_ptr<OutputFile> FaultyFileSystem::CreateReplacing(const std::string& path) {
  if (path != failingPath_) return DiskFileSystem::CreateReplacing(path);
  if (fault_ == Fault::Create) {
    faulted_ = true;
    throw FileError(FileError::Access::Write, path, kCreateReason);
  }
  return std::make_unique<Output>(DiskFileSystem::CreateReplacing(path), *this, path);
}

}  // namespace tesslar::faults
