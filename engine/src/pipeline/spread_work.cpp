/*
 * Starts threads for a single call, which draw indexes from one atomic counter; all are joined
 * before the return, so the locals they capture outlive them and failure can be read without its
 * lock.
 */
#include "pipeline/spread_work.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "base/signal_block.h"

namespace tesslar {

void SpreadWork(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  std::mutex failureMutex;
  std::exception_ptr failure;
  const auto take = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      try {
        work(i);
      } catch (...) {
        const std::lock_guard<std::mutex> hold(failureMutex);
        if (!failure) failure = std::current_exception();
        // Later draws give count or more, which ends every thread's loop; items already taken run
        // on.
        next = count;
      }
    }
  };
  std::vector<std::thread> helpers;
  // With 8 threads and 3 items this is 3: two helpers and the caller.
  const std::size_t wanted = std::min<std::size_t>(threads, count);
  if (wanted > 1) {
    const SignalBlock noSignals;
    try {
      for (std::size_t t = 1; t < wanted; ++t) helpers.emplace_back(take);
    } catch (const std::system_error&) {
      // Fewer threads than asked for: those there are, and this one, do it.
    }
  }
  take();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tesslar
