#include "pipeline/files_ahead.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

#include "base/byte_buffer.h"
#include "base/processors.h"
#include "base/signal_block.h"

namespace tesslar {

namespace {

// Far enough ahead that the thread is never the one waited for, near enough that the
// memory held stays small whatever the run's size.
constexpr std::size_t kJobsAhead = 32;
constexpr std::size_t kBytesAhead = std::size_t{8} << 20;
// A larger input is read by the run itself, in blocks, with a read-ahead of its own.
constexpr std::uint64_t kSmallInput = std::uint64_t{1} << 20;

// An input read whole while the run converted the files before it.
class HeldInput : public InputFile {
 public:
  HeldInput(ByteBuffer data, std::size_t used, std::optional<std::uint64_t> size)
      : data_(std::move(data)), used_(used), size_(size) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, used_ - offset_);
    std::memcpy(buffer, data_.data() + offset_, n);
    offset_ += n;
    return n;
  }
  std::optional<std::uint64_t> Size() const override { return size_; }

 private:
  ByteBuffer data_;
  std::size_t used_;
  std::size_t offset_ = 0;
  std::optional<std::uint64_t> size_;  // as the opened file told it
};

}  // namespace

FilesAhead::FilesAhead(FileSystem& files, PipelineFiles* pipeline, std::vector<Job> jobs)
    : files_(files), pipeline_(pipeline), jobs_(std::move(jobs)) {
  // With one processor a thread beside the run only takes turns with it.
  if (jobs_.size() < 2 || pipeline_ == nullptr || !pipeline_->UsableFromAnyThread() ||
      ProcessorCount() == 1) {
    return;
  }
  done_.resize(jobs_.size());
  try {
    const SignalBlock noSignals;
    thread_ = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    done_.clear();  // no thread to be had: the run does all itself
  }
}

FilesAhead::~FilesAhead() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  workerWake_.notify_one();
  thread_.join();
}

void FilesAhead::Work() {
  std::unique_lock<std::mutex> hold(mutex_);
  while (working_ < jobs_.size()) {
    if (working_ >= reached_ + kJobsAhead || heldBytes_ >= kBytesAhead) {
      // Woken once the run has taken half of what lies ready: a wake for every file
      // would cost more than the work.
      idle_ = true;
      workerWake_.wait(hold, [&] { return stopping_ || !idle_; });
    }
    if (stopping_) return;
    working_ = std::max(working_, reached_);  // the run did those itself
    if (working_ >= jobs_.size()) return;
    inWork_ = true;
    hold.unlock();
    Done done = DoAhead(jobs_[working_]);
    hold.lock();
    heldBytes_ += done.bytes;
    done_[working_] = std::move(done);
    inWork_ = false;
    if (runWaiting_) runWake_.notify_one();
    ++working_;
  }
}

FilesAhead::Done FilesAhead::DoAhead(const Job& job) const {
  Done done;

  // Whatever goes wrong is left for the run to meet when it does the work itself.
  try {
    done.ahead.include = files_.Inspect(job.includePath);
    done.ahead.output = pipeline_->PrepareOutput(job.includePath, *done.ahead.include);
    if (!job.readInput) return done;
    const std::unique_ptr<InputFile> input = files_.OpenForReading(job.inputPath);
    const std::optional<std::uint64_t> size = input->Size();
    if (!size || *size >= kSmallInput) return done;
    // One byte more than told, so that a file that grew meanwhile shows it at once.
    ByteBuffer data(static_cast<std::size_t>(*size) + 1);
    std::size_t used = 0;
    for (;;) {
      if (used == data.size()) {
        if (used >= kSmallInput) return done;
        data.Grow(std::min<std::size_t>(2 * used, kSmallInput), used);
      }
      const std::size_t got = input->Read(data.data() + used, data.size() - used);
      if (got == 0) break;
      used += got;
    }
    done.bytes = used;
    done.ahead.input = std::make_unique<HeldInput>(std::move(data), used, size);
  } catch (...) {
    done.ahead.input.reset();
    done.bytes = 0;
  }
  return done;
}

FilesAhead::Ahead FilesAhead::Reach(std::size_t i) {
  if (!thread_.joinable()) return {};
  std::unique_lock<std::mutex> hold(mutex_);
  for (std::size_t passed = reached_; passed < i && passed < done_.size(); ++passed) {
    if (done_[passed]) heldBytes_ -= done_[passed]->bytes;
    done_[passed].reset();  // a file the run left out
  }
  reached_ = i + 1;
  if (inWork_ && working_ == i) {
    runWaiting_ = true;
    runWake_.wait(hold, [&] { return !(inWork_ && working_ == i); });
    runWaiting_ = false;
  }
  std::optional<Done> done = std::exchange(done_[i], std::nullopt);
  if (done) heldBytes_ -= done->bytes;
  if (idle_ && working_ < reached_ + kJobsAhead / 2 && heldBytes_ < kBytesAhead / 2) {
    idle_ = false;
    workerWake_.notify_one();
  }
  hold.unlock();
  if (!done) return {};
  return std::move(done->ahead);
}

}  // namespace tesslar
