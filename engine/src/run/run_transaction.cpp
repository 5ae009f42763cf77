#include "run/run_transaction.h"

#include <set>

#include "files/background_io.h"
#include "files/temporary_names.h"
#include "tesslar/mod_std.h"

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

  void Write(const char* data, std::size_t size) override { file_->Write(data, size); }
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
  // All data to the disk first, then every rename: syncs that follow each other let
  // the system write many files in one go, where a rename between them would not.
  for (Held& held : held_) held.file->Sync();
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
  std::set<std::string> directories;
  for (const Held& held : held_) {
    const std::string_view name = FileNameOfPath(held.path);
    directories.emplace(held.path.substr(0, held.path.size() - name.size()));
  }
  for (const std::string& directory : directories) files_.SyncDirectory(directory);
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
