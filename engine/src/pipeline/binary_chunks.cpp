#include "pipeline/binary_chunks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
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
#include "read/binary_stl.h"

namespace tesslar {

namespace {

// The caller's handing on is what the workers wait for: beyond six they format no
// faster and take cores from it (on 15 cores six workers took 0.89 times the time of
// eight and 0.93 times that of fourteen).
constexpr unsigned kMostWorkers = 6;
// Chunks in work or waiting to be handed on, for each worker: enough that a worker
// seldom waits for the caller to take the oldest.
constexpr std::size_t kChunksPerWorker = 3;
// The progress of a run is told every this many facets, about as often as the
// records tell it one by one (ProgressReport::kBlock).
constexpr std::size_t kProgressFacets =
    static_cast<std::size_t>(ProgressReport::kBlock) / kBinaryStlFacetSize / 16;

// One chunk of the file and what a worker made of it. Its memory is kept from chunk to
// chunk.
struct Chunk {
  explicit Chunk(std::size_t facets) : records(facets * kBinaryStlFacetSize) {}
  ByteBuffer records;
  std::size_t count = 0;
  bool finite = false;  // every facet: the chunk is a run
  FacetRun run;
  ByteBuffer text{0};          // grown as needed
  std::vector<float> corners;  // likewise
  // Under the ring's lock:
  bool ready = false;          // read and formatted
  std::exception_ptr failure;  // of the reading or formatting
  IndexedRunBuilder indexed;
};

// Checks and formats the chunk's facets, as long as they are finite.
void FormatChunk(Chunk& chunk, RunRecords records) {
  chunk.run = FacetRun{};
  chunk.finite = false;
  chunk.indexed.Clear();
  chunk.corners.clear();
  const char* const data = chunk.records.data();
  std::size_t used = 0;
  TriangleText::Words words;
  std::array<FloatText, 9> texts;
  // The indexed form reads the words, the floats' shortest texts, as it reads a text file's.
  std::array<double, 9> numbers{};
  std::array<ShortDecimal, 9> decimals{};
  for (std::size_t f = 0; f < chunk.count; ++f) {
    const std::array<float, 9> values = BinaryCorners(data + f * kBinaryStlFacetSize);
    for (const float value : values) {
      if (!std::isfinite(value)) return;
    }
    if (records.triangles || records.indexed) {
      for (std::size_t i = 0; i < values.size(); ++i) {
        texts[i] = FloatText(values[i]);
        words[i] = texts[i].text();
      }
    }
    if (records.indexed) {
      for (std::size_t i = 0; i < values.size(); ++i) {
        ReadWordNumber(words[i], numbers[i], decimals[i]);
      }
      chunk.indexed.Add(numbers, decimals);
    }
    if (records.triangles) {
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
    if (records.corners) chunk.corners.insert(chunk.corners.end(), values.begin(), values.end());
  }
  chunk.run.triangles = std::string_view(chunk.text.data(), used);
  chunk.run.indexed = chunk.indexed.View();
  chunk.run.corners = chunk.corners;
  chunk.finite = true;
}

// Hands a formatted chunk on: as a run where it may be one, else facet by facet.
// Whether it went as a run.
bool TakeChunk(const Chunk& chunk, const FacetColors& colors, FacetAssembler& facets,
               RunEntry& entry) {
  if (!chunk.finite || !entry.BinaryQuiet()) {
    HandOnBinaryFacets(chunk.records.data(), chunk.count, colors, facets);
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

// The workers of a file read in chunks. Each takes the next chunk's number and reads its
// records while it holds the input, so that the chunks are read in the file's order,
// then checks and formats it on its own; the caller takes the chunks in order (Next)
// and hands each on while the workers go on with those after it. The chunks go round in
// a ring of slots: a chunk is read only into a slot whose last chunk has been taken.
class ChunkRing {
 public:
  // Starts up to workers threads; Workers() says how many could be started.
  ChunkRing(InputFile& input, std::uint64_t facets, std::size_t chunkFacets, unsigned workers,
            RunRecords records, const std::string& path)
      : input_(input),
        facets_(facets),
        chunkFacets_(chunkFacets),
        records_(records),
        path_(path),
        total_((facets + chunkFacets - 1) / chunkFacets) {
    const std::size_t slots = std::min<std::uint64_t>(kChunksPerWorker * workers, total_);
    for (std::size_t i = 0; i < slots; ++i) slots_.push_back(std::make_unique<Chunk>(chunkFacets));
    const SignalBlock noSignals;
    for (unsigned i = 0; i < workers; ++i) {
      try {
        threads_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;  // those there are do it
      }
    }
  }
  // Chunks in work are finished first.
  ~ChunkRing() {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      stopping_ = true;
    }
    roomFound_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  ChunkRing(const ChunkRing&) = delete;
  ChunkRing& operator=(const ChunkRing&) = delete;

  std::size_t Workers() const { return threads_.size(); }

  // The next chunk in the file's order, formatted; nullptr after the last. Throws what
  // reading or formatting it threw.
  const Chunk* Next() {
    std::unique_lock<std::mutex> hold(mutex_);
    if (taken_ == total_) return nullptr;
    Chunk& chunk = Slot(taken_);
    ready_.wait(hold, [&] { return chunk.ready; });
    if (chunk.failure) std::rethrow_exception(chunk.failure);
    return &chunk;
  }
  // The chunk from Next is handed on: its slot may hold another.
  void Done() {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      Slot(taken_).ready = false;
      ++taken_;
    }
    roomFound_.notify_all();
  }

 private:
  Chunk& Slot(std::uint64_t number) { return *slots_[number % slots_.size()]; }

  void Work() {
    for (;;) {
      std::unique_lock<std::mutex> reading(inputMutex_);
      std::uint64_t number = 0;
      {
        std::unique_lock<std::mutex> hold(mutex_);
        roomFound_.wait(
            hold, [&] { return stopping_ || begun_ == total_ || begun_ - taken_ < slots_.size(); });
        if (stopping_ || begun_ == total_) return;
        number = begun_++;
      }
      Chunk& chunk = Slot(number);
      std::exception_ptr failure;
      try {
        chunk.count = static_cast<std::size_t>(
            std::min<std::uint64_t>(chunkFacets_, facets_ - number * chunkFacets_));
        ReadBinaryRecords(input_, chunk.records.data(), chunk.count * kBinaryStlFacetSize, path_);
      } catch (...) {
        failure = std::current_exception();
      }
      if (failure) {
        // The input stands where it failed: nothing after this chunk is read.
        const std::lock_guard<std::mutex> hold(mutex_);
        total_ = number + 1;
      }
      reading.unlock();
      if (!failure) {
        try {
          FormatChunk(chunk, records_);
        } catch (...) {
          failure = std::current_exception();
        }
      }
      {
        const std::lock_guard<std::mutex> hold(mutex_);
        chunk.failure = failure;
        chunk.ready = true;
      }
      ready_.notify_one();
    }
  }

  InputFile& input_;
  const std::uint64_t facets_;
  const std::size_t chunkFacets_;
  const RunRecords records_;
  const std::string& path_;
  std::vector<std::unique_ptr<Chunk>> slots_;
  std::mutex inputMutex_;  // held while a chunk's number is taken and its records read
  std::mutex mutex_;
  std::condition_variable ready_;      // for the caller: a chunk formatted
  std::condition_variable roomFound_;  // for the workers: a slot free, or the end
  std::uint64_t total_;                // chunks to be read
  std::uint64_t begun_ = 0;            // chunks whose reading has begun
  std::uint64_t taken_ = 0;            // chunks the caller has handed on
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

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
  const std::size_t chunkFacets = std::max<std::size_t>(chunking.chunkFacets, 1);
  // The caller hands the chunks on; the workers need a core each beside it.
  ChunkRing ring(input, static_cast<std::uint64_t>(facetCount), chunkFacets,
                 std::min(threads - 1, kMostWorkers), *runs, path);
  if (ring.Workers() == 0) return ReadBinaryStl(input, facetCount, header, path, facets);
  BeginBinarySolid(header, facets);
  const FacetColors colors(header.substr(0, std::min<std::size_t>(header.size(), 80)));
  while (const Chunk* const chunk = ring.Next()) {
    if (TakeChunk(*chunk, colors, facets, entry) && chunking.runFacets != nullptr) {
      *chunking.runFacets += static_cast<std::int64_t>(chunk->count);
    }
    ring.Done();
  }
  facets.SolidEnded();
}

}  // namespace tesslar
