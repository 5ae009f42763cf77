#include "run/run_transaction.h"

#include <set>

#include "files/disk_files.h"
#include "files/temporary_names.h"
#include "pipeline/durability.h"
#include "pipeline/spread_work.h"

namespace tesslar {

namespace {

// From this many on, the older files go on two threads at once: removing a file frees
// its data, which the system does on the thread that asks.
constexpr std::size_t kReleasedOnTwoThreads = 64;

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
  return Hold(files_.CreateReplacing(path), path);
}

std::unique_ptr<OutputFile> RunTransaction::Hold(std::unique_ptr<OutputFile> file,
                                                 std::string path) {
  return std::make_unique<HeldOutput>(std::move(file), std::move(path), *this);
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
  SpreadWork(held_.size(), held_.size() >= kReleasedOnTwoThreads ? 2 : 1,
             [this](std::size_t i) { held_[i].file->Release(); });
  held_.clear();
}

}  // namespace tesslar
