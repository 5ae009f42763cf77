#include "pipeline/text_chunks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "base/byte_buffer.h"
#include "base/byte_mask.h"
#include "base/processors.h"
#include "base/signal_block.h"
#include "facets/float_corners.h"
#include "facets/progress_report.h"
#include "facets/run_listener.h"
#include "facets/triangle_text.h"
#include "numbers/pov_number.h"
#include "pipeline/run_entry.h"
#include "read/binary_stl.h"
#include "read/line_reader.h"
#include "read/stl_keyword.h"
#include "read/text_stl.h"
#include "read/word_cursor.h"

namespace tesslar {

namespace {

// Bytes after a chunk's data that scanners may read, as after a LineReader's line.
constexpr std::size_t kSlack = LineReader::kReadablePastLine;
static_assert(kSlack >= WordCursor::kReadablePast);
// Beyond four the scanners only wait for the reading and writing threads and take
// memory bandwidth from them; scanners that also index their runs do about three times
// the work, and more of them pay.
constexpr unsigned kMostWorkers = 4;
constexpr unsigned kMostIndexingWorkers = 8;
// The progress of a run is told as if its lines had been read up to points about this far
// apart, so that it is told about as often as line by line (ProgressReport::kBlock).
constexpr std::int64_t kProgressStep = ProgressReport::kBlock / 16;
// Chunks beyond one for each scanner: the reading thread fills some while the oldest is
// taken and its triangles are written.
constexpr unsigned kChunksBesideWorkers = 4;
// A file is cut into about this many chunks where they are smaller than chunkBytes, but
// no smaller than kLeastChunk.
constexpr std::uint64_t kChunksInFile = 40;
constexpr std::size_t kLeastChunk = std::size_t{64} << 10;

// Bytes in memory as an input file, for ReadTextStl.
class BytesInput final : public InputFile {
 public:
  explicit BytesInput(std::string_view bytes) : bytes_(bytes) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size());
    std::memcpy(buffer, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view bytes_;
};

// The lines of a chunk as LineReader splits them (at CR LF, a lone CR, a lone LF): the
// chunk ends with an LF, so no line end is split, and is followed by kSlack readable
// bytes, so that 64 bytes are looked at for line ends at a time.
class ChunkLines {
 public:
  ChunkLines(const char* data, std::size_t size) : data_(data), size_(size) { Load(0); }

  // Where the next line starts.
  std::size_t Position() const { return begin_; }

  bool Next(std::string_view& line) {
    if (begin_ == size_) return false;
    if (begin_ - base_ >= kWindow) Load(begin_);
    // The chunk's last byte is an LF: a window holding it holds a line end.
    std::uint64_t ends = ends_ & (~std::uint64_t{0} << (begin_ - base_));
    while (ends == 0) {
      Load(base_ + kWindow);
      ends = ends_;
    }
    const std::size_t eol = base_ + static_cast<std::size_t>(std::countr_zero(ends));
    line = std::string_view(data_ + begin_, eol - begin_);
    begin_ = eol + (data_[eol] == '\r' && data_[eol + 1] == '\n' ? 2 : 1);
    return true;
  }

 private:
  static constexpr std::size_t kWindow = 64;
  void Load(std::size_t base) {
    base_ = base;
    ends_ = MatchMask64<'\r', '\n'>(data_ + base);
  }

  const char* data_;
  std::size_t size_;
  std::size_t begin_ = 0;
  std::size_t base_ = 0;
  std::uint64_t ends_ = 0;  // CRs and LFs of the 64 bytes from base_
};

// One chunk of the file and what a worker found in it.
struct Chunk {
  explicit Chunk(std::size_t capacity) : bytes(capacity + kSlack) {}

  ByteBuffer bytes;  // the chunk's data, and kSlack bytes more
  std::size_t size = 0;
  // The run: [begin, end) of the data, what it counts, and what it counts up to points
  // about kProgressStep apart within it.
  std::size_t begin = 0;
  std::size_t end = 0;
  RunEntry::Counts counts;
  std::vector<RunEntry::Counts> steps;
  // Its triangles lie in text, its indexed form in indexed, its corners in corners.
  FacetRun run;
  ByteBuffer text{0};  // kept from chunk to chunk, grown as needed
  IndexedRunBuilder indexed;
  std::vector<float> corners;  // likewise
  bool scanned = false;        // under the workers' lock
  std::exception_ptr failure;  // of the scan, under the workers' lock
};

// Follows the lines of a run as FacetAssembler would take them from its quiet state
// (see RunEntry::TextQuiet), for as long as they are plain facets.
class RunScan {
 public:
  RunScan(Chunk& chunk, RunRecords records) : chunk_(chunk), records_(records) {}

  // Takes the line that ends at next; false where the run cannot go on: the line would
  // be a fault, or a solid begins or ends.
  bool Take(std::string_view line, std::size_t next) {
    ++lines_;
    counted_ += static_cast<std::int64_t>(line.size()) + 2;
    WordCursor words(line);
    switch (KeywordOf(words.Next())) {
      case Keyword::Outer:
        if (open_) return false;
        open_ = true;
        vertices_ = 0;
        break;
      case Keyword::Vertex: {
        if (!open_ || vertices_ == 3) return false;
        const std::string_view x = words.Next();
        const std::string_view y = words.Next();
        const std::string_view z = words.Next();
        bool wide = false;
        if (!(IsPovNumberInPaddedText(x, wide) && IsPovNumberInPaddedText(y, wide) &&
              IsPovNumberInPaddedText(z, wide)) ||
            wide) {
          return false;
        }
        const auto first = static_cast<std::size_t>(3 * vertices_++);
        xyz_[first] = x;
        xyz_[first + 1] = y;
        xyz_[first + 2] = z;
        if (records_.indexed) {
          for (std::size_t i = first; i < first + 3; ++i) {
            if (!ReadWordNumber(xyz_[i], values_[i], decimals_[i])) return false;
          }
        }
        break;
      }
      case Keyword::EndLoop:
        if (!open_ || vertices_ != 3) return false;
        open_ = false;
        Record();
        break;
      case Keyword::Solid:
      case Keyword::EndSolid:
        return false;
      case Keyword::Facet:
      case Keyword::EndFacet:
      case Keyword::None:
        break;
    }
    // A point where the run may end: facets are recorded only here, at their endloop.
    if (!open_) {
      chunk_.end = next;
      chunk_.counts = {lines_, counted_, facets_};
      if (counted_ - stepCounted_ >= kProgressStep) {
        chunk_.steps.push_back(chunk_.counts);
        stepCounted_ = counted_;
      }
    }
    return true;
  }

  void Finish() {
    chunk_.run.triangles = std::string_view(chunk_.text.data(), used_);
    chunk_.run.indexed = chunk_.indexed.View();
    chunk_.run.corners = chunk_.corners;
  }

 private:
  void Record() {
    ++facets_;
    if (records_.triangles) {
      const std::size_t size = TriangleText::Size(xyz_);
      if (size > chunk_.text.size() - used_) {
        chunk_.text.Grow(std::max({used_ + size, 2 * chunk_.text.size(), std::size_t{1} << 16}),
                         used_);
      }
      TriangleText::Put(chunk_.text.data() + used_, xyz_);
      used_ += size;
    }
    if (records_.extents || records_.corners) {
      std::array<double, 9> values;
      for (std::size_t i = 0; i < xyz_.size(); ++i) FacetAssembler::ReadValue(xyz_[i], values[i]);
      if (records_.extents) {
        for (std::size_t i = 0; i < values.size(); ++i) chunk_.run.extents.Add(i % 3, values[i]);
      }
      std::array<float, 9> corners;
      if (records_.corners && FloatCorners(values, corners)) {
        chunk_.corners.insert(chunk_.corners.end(), corners.begin(), corners.end());
      }
    }
    if (records_.indexed) chunk_.indexed.Add(values_, decimals_);
  }

  Chunk& chunk_;
  const RunRecords records_;
  std::int64_t lines_ = 0;
  std::int64_t counted_ = 0;
  std::int64_t facets_ = 0;
  std::int64_t stepCounted_ = 0;  // at the last step
  bool open_ = false;
  int vertices_ = 0;
  std::array<std::string_view, 9> xyz_;
  // Their numbers, read as the indexed form reads every facet's (strictly), when asked.
  std::array<double, 9> values_{};
  std::array<ShortDecimal, 9> decimals_{};
  std::size_t used_ = 0;  // of chunk_.text
};

// Finds the chunk's run: from its first "outer" line on, while RunScan takes the lines.
void ScanChunk(Chunk& chunk, RunRecords records) {
  chunk.begin = chunk.end = chunk.size;
  chunk.counts = {};
  chunk.steps.clear();
  chunk.run = FacetRun{};
  chunk.indexed.Clear();
  chunk.corners.clear();
  ChunkLines lines(chunk.bytes.data(), chunk.size);
  std::string_view line;
  for (;;) {
    const std::size_t start = lines.Position();
    if (!lines.Next(line)) return;
    WordCursor words(line);
    if (KeywordOf(words.Next()) == Keyword::Outer) {
      chunk.begin = chunk.end = start;
      break;
    }
  }
  RunScan scan(chunk, records);
  while (scan.Take(line, lines.Position()) && lines.Next(line)) {
  }
  scan.Finish();
}

// Hands a scanned chunk to the facets: its run where they stand quiet at its start,
// everything else line by line. Whether the run was taken.
bool TakeChunk(Chunk& chunk, FacetAssembler& facets, RunEntry& entry) {
  const char* const data = chunk.bytes.data();
  const auto lineByLine = [&](std::size_t from, std::size_t to) {
    if (from == to) return;
    BytesInput piece(std::string_view(data + from, to - from));
    ReadTextStl(piece, facets);
  };
  if (chunk.begin == chunk.end) {
    lineByLine(0, chunk.size);
    return false;
  }
  lineByLine(0, chunk.begin);
  if (!entry.TextQuiet()) {
    lineByLine(chunk.begin, chunk.size);
    return false;
  }
  entry.Take(chunk.counts, chunk.steps, chunk.run);
  lineByLine(chunk.end, chunk.size);
  return true;
}

// The threads of a file read in chunks: one that reads the chunks one after the other
// (copying the bytes is work too), the others scan them, and the caller takes them in
// order (Next). Memory stays with the chunks given, which go round.
class ChunkPipeline {
 public:
  // Throws std::system_error when a thread cannot be started.
  ChunkPipeline(InputFile& input, std::size_t chunkBytes,
                std::vector<std::unique_ptr<Chunk>>& chunks, unsigned scanners, RunRecords records)
      : input_(input), chunkBytes_(chunkBytes), records_(records) {
    for (const std::unique_ptr<Chunk>& chunk : chunks) idle_.push_back(chunk.get());
    // The reading thread last: where a thread cannot be started, nothing is read yet.
    try {
      const SignalBlock noSignals;
      for (unsigned i = 0; i < scanners; ++i) threads_.emplace_back([this] { Scan(); });
      threads_.emplace_back([this] { Feed(); });
    } catch (...) {
      Stop();
      throw;
    }
  }
  // A chunk in scan is finished first, and the read in work.
  ~ChunkPipeline() { Stop(); }
  ChunkPipeline(const ChunkPipeline&) = delete;
  ChunkPipeline& operator=(const ChunkPipeline&) = delete;

  // The next chunk in the file's order, scanned, until Done; nullptr after the last.
  // Throws what reading or scanning threw.
  Chunk* Next() {
    std::unique_lock<std::mutex> hold(mutex_);
    ready_.wait(hold, [&] {
      return (!order_.empty() && order_.front()->scanned) || (order_.empty() && fed_);
    });
    if (order_.empty()) {
      if (failure_) std::rethrow_exception(failure_);
      return nullptr;
    }
    Chunk* const chunk = order_.front();
    order_.pop_front();
    if (chunk->failure) std::rethrow_exception(chunk->failure);
    return chunk;
  }
  // The chunk is taken: its memory may hold the next.
  void Done(Chunk& chunk) {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      idle_.push_back(&chunk);
    }
    idleFound_.notify_one();
  }

  // After the last chunk: the bytes from where no LF was found on, and whether the input
  // ended within them (else the rest follows in the input).
  std::string& Rest() { return rest_; }
  bool InputEnded() const { return ended_; }

 private:
  void Stop() {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    idleFound_.notify_all();
    scannable_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  void Feed() {
    try {
      std::string carry;  // the bytes after the last LF of the chunk before
      for (;;) {
        Chunk* chunk = nullptr;
        {
          std::unique_lock<std::mutex> hold(mutex_);
          idleFound_.wait(hold, [&] { return stopping_ || !idle_.empty(); });
          if (stopping_) return;
          chunk = idle_.front();
          idle_.pop_front();
        }
        char* const data = chunk->bytes.data();
        std::memcpy(data, carry.data(), carry.size());
        std::size_t filled = carry.size();
        while (!ended_ && filled < chunkBytes_) {
          const std::size_t got = input_.Read(data + filled, chunkBytes_ - filled);
          ended_ = got == 0;
          filled += got;
        }
        std::size_t size = filled;
        while (size > 0 && data[size - 1] != '\n') --size;
        if (size == 0) {  // no LF within reach: the rest goes line by line
          rest_.assign(data, filled);
          break;
        }
        carry.assign(data + size, filled - size);
        std::memset(data + filled, 0, kSlack);
        chunk->size = size;
        chunk->scanned = false;
        chunk->failure = nullptr;
        {
          const std::lock_guard<std::mutex> hold(mutex_);
          order_.push_back(chunk);
          toScan_.push_back(chunk);
        }
        scannable_.notify_one();
      }
    } catch (...) {
      const std::lock_guard<std::mutex> hold(mutex_);
      failure_ = std::current_exception();
    }
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      fed_ = true;
    }
    ready_.notify_one();
  }

  void Scan() {
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
      scannable_.wait(hold, [&] { return stopping_ || !toScan_.empty(); });
      if (stopping_) return;
      Chunk& chunk = *toScan_.front();
      toScan_.pop_front();
      hold.unlock();
      std::exception_ptr failure;
      try {
        ScanChunk(chunk, records_);
      } catch (...) {
        failure = std::current_exception();
      }
      hold.lock();
      chunk.failure = failure;
      chunk.scanned = true;
      ready_.notify_one();
    }
  }

  InputFile& input_;
  const std::size_t chunkBytes_;
  const RunRecords records_;
  std::mutex mutex_;
  std::condition_variable ready_;      // for the caller: a chunk scanned, or the end
  std::condition_variable idleFound_;  // for the reading thread: a chunk taken
  std::condition_variable scannable_;  // for the scanners: a chunk read
  std::deque<Chunk*> idle_;
  std::deque<Chunk*> toScan_;
  std::deque<Chunk*> order_;  // read, in the file's order, not yet taken
  bool fed_ = false;          // the reading thread is through
  bool stopping_ = false;
  std::exception_ptr failure_;  // of the reading
  // Only the reading thread touches these until fed_.
  bool ended_ = false;
  std::string rest_;
  std::vector<std::thread> threads_;
};

unsigned WorkersFor(const TextChunking& chunking, const RunRecords& records) {
  if (chunking.workers != 0) return chunking.workers;
  const unsigned cores = ProcessorCount();
  return cores >= 2 ? std::min(cores, records.indexed ? kMostIndexingWorkers : kMostWorkers) : 0;
}

}  // namespace

void ReadTextStlFile(InputFile& input, std::optional<std::uint64_t> fileSize,
                     const TextChunking& chunking, FacetAssembler& facets) {
  RunEntry entry(facets);
  const std::optional<RunRecords> runs = entry.RunsTaken();
  if (!runs || !fileSize || *fileSize < chunking.fromFileBytes) return ReadTextStl(input, facets);
  const unsigned workers = WorkersFor(chunking, *runs);
  if (workers == 0) return ReadTextStl(input, facets);
  // A file of few chunks waits at its end for the last of them to be scanned: smaller
  // ones keep that short, while a large file keeps large chunks and so large writes.
  const std::size_t forFile = std::max(*fileSize / kChunksInFile, std::uint64_t{kLeastChunk});
  const std::size_t chunkBytes = std::clamp(std::min<std::size_t>(chunking.chunkBytes, forFile),
                                            std::size_t{1}, LineReader::kLongestHeldLine);
  std::vector<std::unique_ptr<Chunk>> chunks;
  for (unsigned i = 0; i < workers + kChunksBesideWorkers; ++i)
    chunks.push_back(std::make_unique<Chunk>(chunkBytes));
  std::optional<ChunkPipeline> pipeline;
  try {
    pipeline.emplace(input, chunkBytes, chunks, workers, *runs);
  } catch (const std::system_error&) {
    return ReadTextStl(input, facets);  // no threads to be had: line by line
  }
  while (Chunk* const chunk = pipeline->Next()) {
    if (TakeChunk(*chunk, facets, entry) && chunking.runFacets != nullptr) {
      *chunking.runFacets += chunk->counts.facets;
    }
    pipeline->Done(*chunk);
  }
  std::string rest = std::move(pipeline->Rest());
  const bool ended = pipeline->InputEnded();
  pipeline.reset();  // its threads are through before the input is read here
  if (ended) {
    BytesInput last(rest);
    ReadTextStl(last, facets);
  } else {
    PeekedInput last(std::move(rest), input);
    ReadTextStl(last, facets);
  }
}

}  // namespace tesslar
