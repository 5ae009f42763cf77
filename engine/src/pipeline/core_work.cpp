/*
 * Shares the indexes of one job at a time between the calling thread and helpers that stay for
 * later calls. Run publishes a Job under the mutex, and caller and helpers then draw indexes from
 * its atomic counter in Take. The Job lives on the caller's stack, so Run returns only once busy_
 * is zero. Calls on one object must not overlap: job_ holds one job.
 */
#include "pipeline/core_work.h"

#include <system_error>

#include "base/processors.h"
#include "base/signal_block.h"

namespace tesslar {

CoreWork::CoreWork(unsigned threads) : threads_(threads != 0 ? threads : ProcessorCount()) {}

CoreWork::~CoreWork() {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void CoreWork::StartHelpers() {
  started_ = true;
  const SignalBlock noSignals;
  try {
    for (unsigned t = 1; t < threads_; ++t) helpers_.emplace_back([this] { Help(); });
  } catch (const std::system_error&) {
    // Fewer threads than asked for: those there are, and the caller's, do it.
  }
}

void CoreWork::Help() {
  std::uint64_t seen = 0;
  for (;;) {
    Job* job = nullptr;
    {
      std::unique_lock<std::mutex> hold(mutex_);
      // The number tells a new job, not the pointer: a helper out of items would otherwise enter
      // the same job again, and the next Job may lie at the same address.
      wake_.wait(hold, [&] { return stopping_ || (job_ != nullptr && jobNumber_ != seen); });
      if (stopping_) return;
      seen = jobNumber_;
      job = job_;
      // Counted under the same lock that read job_, so Run cannot clear job_ and find busy_ zero
      // in between.
      ++busy_;
    }
    Take(*job);
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      --busy_;
    }
    finished_.notify_one();
  }
}

void CoreWork::Take(Job& job) {
  for (std::size_t i = job.next++; i < job.count; i = job.next++) {
    try {
      (*job.work)(i);
    } catch (...) {
      const std::lock_guard<std::mutex> hold(job.failureMutex);
      if (!job.failure) job.failure = std::current_exception();
      job.next = job.count;
    }
  }
}

void CoreWork::Run(Job& job, const std::function<void()>* meanwhile) {
  if (!started_) StartHelpers();
  if (!helpers_.empty()) {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      job_ = &job;
      ++jobNumber_;
    }
    wake_.notify_all();
  }
  // Held back until the helpers are out, as they still use job; the items are taken even when
  // meanwhile throws.
  std::exception_ptr meanwhileFailure;
  if (meanwhile != nullptr) {
    try {
      (*meanwhile)();
    } catch (...) {
      meanwhileFailure = std::current_exception();
    }
  }
  Take(job);
  if (!helpers_.empty()) {
    std::unique_lock<std::mutex> hold(mutex_);
    job_ = nullptr;  // a helper waking later keeps out
    finished_.wait(hold, [&] { return busy_ == 0; });
  }
  if (meanwhileFailure) std::rethrow_exception(meanwhileFailure);
  if (job.failure) std::rethrow_exception(job.failure);
}

void CoreWork::ForEach(std::size_t count, const std::function<void(std::size_t)>& work) {
  if (count == 0) return;
  if (count == 1) return work(0);
  Job job;
  job.count = count;
  job.work = &work;
  Run(job, nullptr);
}

void CoreWork::ForEachBeside(std::size_t count, const std::function<void(std::size_t)>& work,
                             const std::function<void()>& meanwhile) {
  // No shortcut for a count of 0 here: meanwhile has to be called all the same.
  Job job;
  job.count = count;
  job.work = &work;
  Run(job, &meanwhile);
}

}  // namespace tesslar
