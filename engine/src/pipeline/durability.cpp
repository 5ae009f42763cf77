#include "pipeline/durability.h"

#include <algorithm>

#include "base/processors.h"
#include "pipeline/spread_work.h"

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

// What waits for the disk of any of the directories; nullopt where one does not tell.
std::optional<std::uint64_t> WaitingFor(const HeldOutputs& held, const PipelineFiles& pipeline) {
  std::uint64_t most = 0;
  for (const std::string& directory : held.directories) {
    const std::optional<std::uint64_t> waiting = pipeline.WaitingBytes(directory);
    if (!waiting) return std::nullopt;
    most = std::max(most, *waiting);
  }
  return most;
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
  if (pipeline != nullptr && DurabilityFor(held.files.size(), held.bytes,
                                           WaitingFor(held, *pipeline)) == DurableBy::FileSystem) {
    for (const std::string& directory : held.directories) pipeline->SyncFileSystemOf(directory);
  }
  const bool atOnce = pipeline != nullptr && pipeline->UsableFromAnyThread();
  SpreadWork(held.files.size(), atOnce ? std::min(kSyncsAtOnce, std::max(ProcessorCount(), 2u)) : 1,
             [&](std::size_t i) { held.files[i]->Sync(); });
}

}  // namespace tesslar
