#include "pipeline/durability.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "base/processors.h"
#include "base/signal_block.h"

namespace tesslar {

namespace {

// Fewer outputs gain nothing from one sync of the file system: their syncs run at once
// and the file system takes them in one journal commit.
constexpr std::size_t kWholeFileSystemFrom = 16;
// What may wait besides the run's own outputs for one sync of the whole file system to
// be worth it: a quarter of the run's bytes, at least this much (what a desktop's logs
// and caches keep dirty at any time).
constexpr std::uint64_t kOthersAtLeast = std::uint64_t{16} << 20;
// Syncs at once: enough for a journal to gather them, few enough to stay cheap.
constexpr unsigned kSyncsAtOnce = 8;

// Syncs each output, on several threads where the pipeline allows it.
void SyncEach(const std::vector<OutputFile*>& files, bool atOnce) {
  const unsigned threads =
      atOnce ? std::min({kSyncsAtOnce, std::max(ProcessorCount(), 2u),
                         static_cast<unsigned>(std::min<std::size_t>(files.size(), 64))})
             : 1u;
  if (threads <= 1) {
    for (OutputFile* file : files) file->Sync();
    return;
  }
  std::atomic<std::size_t> next{0};
  std::mutex failureMutex;
  std::exception_ptr failure;
  const auto work = [&] {
    for (std::size_t i = next++; i < files.size(); i = next++) {
      try {
        files[i]->Sync();
      } catch (...) {
        const std::lock_guard<std::mutex> hold(failureMutex);
        if (!failure) failure = std::current_exception();
        next = files.size();
      }
    }
  };
  std::vector<std::thread> helpers;
  {
    const SignalBlock noSignals;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

DurableBy DurabilityFor(std::size_t outputs, std::uint64_t bytes,
                        std::optional<std::uint64_t> waiting) {
  if (outputs < kWholeFileSystemFrom || !waiting) return DurableBy::EachFile;
  const std::uint64_t others = *waiting > bytes ? *waiting - bytes : 0;
  return others <= std::max(kOthersAtLeast, bytes / 4) ? DurableBy::FileSystem
                                                       : DurableBy::EachFile;
}

void MakeDurable(const HeldOutputs& held, PipelineFiles* pipeline) {
  if (pipeline != nullptr &&
      DurabilityFor(held.files.size(), held.bytes, pipeline->WaitingBytes()) ==
          DurableBy::FileSystem) {
    for (const std::string& directory : held.directories) pipeline->SyncFileSystemOf(directory);
  }
  SyncEach(held.files, pipeline != nullptr && pipeline->UsableFromAnyThread());
}

}  // namespace tesslar
