/*
 * Checks how a finished run's outputs are made durable: first the choice between syncing each file
 * and syncing whole file systems, then the syncing itself. The choice is a table of calls to
 * DurabilityFor. The syncing runs MakeDurable on fakes that touch no disk: outputs that count
 * their syncs in one shared counter, and a pipeline that reports a fixed number of waiting bytes
 * and records the directories it is asked to sync.
 */
#include "pipeline/durability.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tesslar {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

TEST(DurabilityTest, WholeFileSystemOnlyForManyOutputsAndLittleBesideThem) {
  struct Case {
    const char* what;
    std::size_t outputs;
    std::uint64_t bytes;
    std::optional<std::uint64_t> waiting;
    DurableBy way;
  };
  // What counts is the waiting bytes beyond the run's own: 17 - 1 = 16 MiB still allows one sync,
  // 40 - 1 = 39 MiB does not. In the second row less waits than the run wrote, so an unsigned
  // difference must not wrap.
  const Case cases[] = {
      {"few outputs sync each", 3, 100 * kMiB, 100 * kMiB, DurableBy::EachFile},
      {"many, nothing else waits", 10000, 100 * kMiB, 100 * kMiB, DurableBy::FileSystem},
      {"many, own already written", 10000, 100 * kMiB, 0, DurableBy::FileSystem},
      {"many, a little else", 10000, 100 * kMiB, 120 * kMiB, DurableBy::FileSystem},
      {"many, 3 GB of another program", 10000, 100 * kMiB, 3172 * kMiB, DurableBy::EachFile},
      {"small run, logs beside", 20, kMiB, 17 * kMiB, DurableBy::FileSystem},
      {"small run, a download beside", 20, kMiB, 40 * kMiB, DurableBy::EachFile},
      {"system does not tell", 10000, 100 * kMiB, std::nullopt, DurableBy::EachFile},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DurabilityFor(c.outputs, c.bytes, c.waiting), c.way) << c.what;
  }
}

// Counts its syncs; the one named failing throws.
class CountedOutput : public OutputFile {
 public:
  CountedOutput(std::atomic<int>& syncs, bool fails) : syncs_(syncs), fails_(fails) {}
  void Write(const char*, std::size_t) override {}
  void Sync() override {
    // Counted before the throw, and atomic because several threads may sync at once.
    ++syncs_;
    if (fails_) throw FileError(FileError::Access::Write, "b.inc", "kaputt");
  }
  void Commit() override {}

 private:
  std::atomic<int>& syncs_;
  bool fails_;
};

class WholeSyncs : public PipelineFiles {
 public:
  explicit WholeSyncs(std::uint64_t waiting) : waiting_(waiting) {}
  std::optional<std::uint64_t> WaitingBytes(const std::string&) const override { return waiting_; }
  // The vector has no lock, so these calls must not overlap.
  void SyncFileSystemOf(const std::string& directory) override { synced.push_back(directory); }
  std::vector<std::string> synced;

 private:
  std::uint64_t waiting_;
};

// Every output is synced, on several threads or in turn, and the first failure reaches
// the caller whichever thread met it.
TEST(DurabilityTest, SyncsEveryOutputAndReportsAFailure) {
  for (const bool withPipeline : {false, true}) {
    for (const int failing : {-1, 0, 37}) {
      std::atomic<int> syncs{0};
      std::vector<std::unique_ptr<CountedOutput>> outputs;
      HeldOutputs held;
      for (int i = 0; i < 40; ++i) {
        outputs.push_back(std::make_unique<CountedOutput>(syncs, i == failing));
        // Held as a plain pointer; outputs keeps ownership and must outlive the call.
        held.files.push_back(outputs.back().get());
      }
      held.bytes = 40 * kMiB;
      held.directories = {"parts", "scenes"};
      WholeSyncs pipeline(45 * kMiB);  // little beside the run: one sync of each
      if (failing < 0) {
        MakeDurable(held, withPipeline ? &pipeline : nullptr);
        EXPECT_EQ(syncs, 40);
      } else {
        EXPECT_THROW(MakeDurable(held, withPipeline ? &pipeline : nullptr), FileError);
      }
      // Holds for the failing rounds too: a failing output does not keep either directory from its
      // sync.
      EXPECT_EQ(pipeline.synced.size(), withPipeline ? 2u : 0u);
    }
  }
}

}  // namespace
}  // namespace tesslar
