#include "pipeline/binary_chunks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "base/byte_buffer.h"
#include "base/processors.h"
#include "base/signal_block.h"
#include "facets/progress_report.h"
#include "facets/run_listener.h"
#include "facets/triangle_text.h"
#include "pipeline/run_entry.h"
#include "pipeline/spread_work.h"
#include "read/binary_stl.h"

namespace tesslar {

namespace {

// Chunks read and formatted at once, for each thread: enough that the threads seldom
// wait for the last chunk of a batch.
constexpr std::size_t kChunksPerThread = 2;
// The progress of a run is told every this many facets, about as often as the
// records tell it one by one (ProgressReport::kBlock).
constexpr std::size_t kProgressFacets =
    static_cast<std::size_t>(ProgressReport::kBlock) / kBinaryStlFacetSize / 16;

// One chunk of a batch and what a thread made of it.
struct Chunk {
  const char* records = nullptr;
  std::size_t count = 0;
  bool finite = false;  // every facet: the chunk is a run
  FacetRun run;
  ByteBuffer text{0};  // kept from batch to batch, grown as needed
};

// The records read at once and their chunks, of which the first used hold facets.
struct Batch {
  std::vector<char> records;
  std::vector<Chunk> chunks;
  std::size_t used = 0;
};

// Runs work on a thread of its own, or on the caller's where none can be started, and
// keeps what it throws for Join. The thread takes no signals.
class FormatThread {
 public:
  explicit FormatThread(std::function<void()> work) : work_(std::move(work)) {
    try {
      const SignalBlock noSignals;
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      Run();
    }
  }
  ~FormatThread() {
    if (thread_.joinable()) thread_.join();
  }
  FormatThread(const FormatThread&) = delete;
  FormatThread& operator=(const FormatThread&) = delete;

  // Waits for the work; throws what it threw.
  void Join() {
    if (thread_.joinable()) thread_.join();
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  void Run() {
    try {
      work_();
    } catch (...) {
      failure_ = std::current_exception();
    }
  }
  std::function<void()> work_;
  std::exception_ptr failure_;
  std::thread thread_;
};

// Checks and formats the chunk's facets, as long as they are finite.
void FormatChunk(Chunk& chunk, RunRecords records) {
  chunk.run = FacetRun{};
  chunk.finite = false;
  std::size_t used = 0;
  TriangleText::Words words;
  std::array<FloatText, 9> texts;
  for (std::size_t f = 0; f < chunk.count; ++f) {
    const std::array<float, 9> values = BinaryCorners(chunk.records + f * kBinaryStlFacetSize);
    for (const float value : values) {
      if (!std::isfinite(value)) return;
    }
    if (records.triangles) {
      for (std::size_t i = 0; i < values.size(); ++i) {
        texts[i] = FloatText(values[i]);
        words[i] = texts[i].text();
      }
      const std::size_t size = TriangleText::Size(words);
      if (size > chunk.text.size() - used) {
        chunk.text.Grow(std::max({used + size, 2 * chunk.text.size(), std::size_t{1} << 16}), used);
      }
      TriangleText::Put(chunk.text.data() + used, words);
      used += size;
    }
    if (records.extents) {
      for (std::size_t i = 0; i < values.size(); ++i) chunk.run.extents.Add(i % 3, values[i]);
    }
  }
  chunk.run.triangles = std::string_view(chunk.text.data(), used);
  chunk.finite = true;
}

// Hands a formatted chunk on: as a run where it may be one, else facet by facet.
// Whether it went as a run.
bool TakeChunk(const Chunk& chunk, const FacetColors& colors, FacetAssembler& facets,
               RunEntry& entry) {
  if (!chunk.finite || !entry.BinaryQuiet()) {
    HandOnBinaryFacets(chunk.records, chunk.count, colors, facets);
    return false;
  }
  std::vector<RunEntry::Counts> steps;
  const auto counts = [](std::size_t n) {
    const auto facetCount = static_cast<std::int64_t>(n);
    return RunEntry::Counts{facetCount, facetCount * static_cast<std::int64_t>(kBinaryStlFacetSize),
                            facetCount};
  };
  for (std::size_t at = kProgressFacets; at < chunk.count; at += kProgressFacets) {
    steps.push_back(counts(at));
  }
  entry.Take(counts(chunk.count), steps, chunk.run);
  return true;
}

}  // namespace

void ReadBinaryStlFile(InputFile& input, std::int64_t facetCount, std::string_view header,
                       const std::string& path, const BinaryChunking& chunking,
                       FacetAssembler& facets) {
  RunEntry entry(facets);
  const std::optional<RunRecords> runs = entry.RunsTaken();
  const unsigned threads = chunking.threads != 0 ? chunking.threads : ProcessorCount();
  if (!runs || facetCount < chunking.fromFacets || threads < 2) {
    return ReadBinaryStl(input, facetCount, header, path, facets);
  }
  BeginBinarySolid(header, facets);
  const FacetColors colors(header.substr(0, std::min<std::size_t>(header.size(), 80)));
  const std::size_t chunkFacets = std::max<std::size_t>(chunking.chunkFacets, 1);
  const RunRecords records = *runs;
  // Two batches: one is formatted by the threads while the caller hands the other on.
  std::array<Batch, 2> batches;
  for (Batch& batch : batches) {
    batch.chunks.resize(kChunksPerThread * threads);
    batch.records.resize(batch.chunks.size() * chunkFacets * kBinaryStlFacetSize);
  }
  auto left = static_cast<std::uint64_t>(facetCount);
  const auto read = [&](Batch& batch) {
    const auto inBatch = static_cast<std::size_t>(
        std::min<std::uint64_t>(left, batch.chunks.size() * std::uint64_t{chunkFacets}));
    left -= inBatch;
    ReadBinaryRecords(input, batch.records.data(), inBatch * kBinaryStlFacetSize, path);
    batch.used = (inBatch + chunkFacets - 1) / chunkFacets;
    for (std::size_t c = 0; c < batch.used; ++c) {
      batch.chunks[c].records = batch.records.data() + c * chunkFacets * kBinaryStlFacetSize;
      batch.chunks[c].count = std::min(chunkFacets, inBatch - c * chunkFacets);
    }
  };
  const auto format = [&](Batch& batch) {
    SpreadWork(batch.used, threads - 1,
               [&](std::size_t c) { FormatChunk(batch.chunks[c], records); });
  };
  read(batches[0]);
  format(batches[0]);
  for (std::size_t current = 0; batches[current].used > 0; current = 1 - current) {
    Batch& next = batches[1 - current];
    read(next);
    // Formatting the next batch on the other threads while this one is handed on.
    std::optional<FormatThread> formatting;
    if (next.used > 0) formatting.emplace([&] { format(next); });
    const Batch& batch = batches[current];
    for (std::size_t c = 0; c < batch.used; ++c) {
      if (TakeChunk(batch.chunks[c], colors, facets, entry) && chunking.runFacets != nullptr) {
        *chunking.runFacets += static_cast<std::int64_t>(batch.chunks[c].count);
      }
    }
    if (formatting) formatting->Join();
  }
  facets.SolidEnded();
}

}  // namespace tesslar
