#include "run/run_transaction.h"

#include <set>

#include "files/background_io.h"
#include "files/disk_files.h"
#include "files/temporary_names.h"
#include "pipeline/durability.h"

namespace tesslar {

namespace {

// From this many on, the older files go in two halves at once: removing a file frees
// its data, which the system does on the thread that asks.
constexpr std::size_t kReleasedInHalves = 64;

}  // namespace

class RunTransaction::HeldOutput : public OutputFile {
 public:
  HeldOutput(std::unique_ptr<OutputFile> file, std::string path, RunTransaction& owner)
      : file_(std::move(file)), path_(std::move(path)), owner_(owner) {}

  void Write(const char* data, std::size_t size) override {
    file_->Write(data, size);
    owner_.bytes_ += size;
  }
  void Complete() override { file_->Complete(); }
  void Commit() override {
    file_->Complete();
    owner_.held_.push_back({std::move(file_), std::move(path_)});
  }

 private:
  std::unique_ptr<OutputFile> file_;
  std::string path_;
  RunTransaction& owner_;
};

std::unique_ptr<OutputFile> RunTransaction::CreateReplacing(const std::string& path) {
  return std::make_unique<HeldOutput>(files_.CreateReplacing(path), path, *this);
}

void RunTransaction::Commit() {
  // All data to the disk first, then every rename: the syncs are not held up by the
  // renames between them, and each directory is synced once after its renames.
  HeldOutputs durable;
  durable.bytes = bytes_;
  std::set<std::string> directories;
  for (const Held& held : held_) {
    durable.files.push_back(held.file.get());
    if (directories.insert(DirectoryOf(held.path)).second) {
      durable.directories.push_back(DirectoryOf(held.path));
    }
  }
  MakeDurable(durable, pipeline_);
  // Every target once more before the first is replaced: a refusal changes no file.
  for (Held& held : held_) held.file->CheckTarget();
  const cleanup::DeferInterrupts allOrNothing;
  std::size_t placed = 0;
  try {
    for (; placed < held_.size(); ++placed) held_[placed].file->Commit();
  } catch (...) {
    while (placed > 0) held_[--placed].file->Revert();
    held_.clear();
    throw;
  }
  for (const std::string& directory : durable.directories) files_.SyncDirectory(directory);
  std::size_t half = held_.size();
  BackgroundIo::Pending secondHalf;
  if (held_.size() >= kReleasedInHalves) {
    half = held_.size() / 2;
    secondHalf = BackgroundIo::Run([this, half] {
      for (std::size_t i = half; i < held_.size(); ++i) held_[i].file->Release();
    });
  }
  for (std::size_t i = 0; i < half; ++i) held_[i].file->Release();
  secondHalf.WaitQuietly();
  held_.clear();
}

}  // namespace tesslar
