#include "files/background_io.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#ifndef _WIN32
#include <pthread.h>
#endif

#include "base/processors.h"
#include "base/signal_block.h"

namespace tesslar {

struct BackgroundIo::Pending::State {
  std::function<void()> work;
  std::exception_ptr failure;     // set before done
  std::atomic<bool> done{false};  // also looked at without the lock
  BackgroundIo::Lane lane = BackgroundIo::Lane::Writes;
};

namespace {

class Worker {
 public:
  Worker() {
    const SignalBlock noSignals;
    thread_ = std::thread([this] { Serve(); });
  }
  ~Worker() {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void Add(std::shared_ptr<BackgroundIo::Pending::State> state) {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      queue_.push_back(std::move(state));
    }
    wake_.notify_all();
  }

  void Wait(BackgroundIo::Pending::State& state) {
    std::unique_lock<std::mutex> hold(mutex_);
    wake_.wait(hold, [&] { return state.done.load(); });
  }

 private:
  void Serve() {
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
      wake_.wait(hold, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      const std::shared_ptr<BackgroundIo::Pending::State> state = std::move(queue_.front());
      queue_.pop_front();
      hold.unlock();
      try {
        state->work();
      } catch (...) {
        state->failure = std::current_exception();
      }
      state->work = nullptr;
      hold.lock();
      state->done = true;
      wake_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<BackgroundIo::Pending::State>> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

// The thread of each lane is made on first use and lives as long as the process. A child
// that a fork made has none of them (only the forking thread goes on there): it makes
// threads of its own when it needs them, and leaves the copies of the parent's as they are.
std::atomic<Worker*> workers[2] = {nullptr, nullptr};

#ifndef _WIN32
void ForgetWorkerInChild() {
  for (std::atomic<Worker*>& worker : workers) worker.store(nullptr);
}
#endif

Worker& TheWorker(BackgroundIo::Lane lane) {
  std::atomic<Worker*>& worker = workers[lane == BackgroundIo::Lane::Reads ? 1 : 0];
  Worker* current = worker.load();
  if (current != nullptr) return *current;
#ifndef _WIN32
  static const bool registered = pthread_atfork(nullptr, nullptr, ForgetWorkerInChild) == 0;
  static_cast<void>(registered);
#endif
  auto* const made = new Worker;
  if (worker.compare_exchange_strong(current, made)) return *made;
  delete made;  // another thread was first
  return *current;
}

}  // namespace

BackgroundIo::Pending& BackgroundIo::Pending::operator=(Pending&& other) noexcept {
  WaitQuietly();
  state_ = std::move(other.state_);
  return *this;
}

void BackgroundIo::Pending::Wait() {
  if (state_ == nullptr) return;
  if (!state_->done) TheWorker(state_->lane).Wait(*state_);
  const std::exception_ptr failure = std::exchange(state_, nullptr)->failure;
  if (failure) std::rethrow_exception(failure);
}

void BackgroundIo::Pending::WaitQuietly() noexcept {
  if (state_ == nullptr) return;
  if (!state_->done) TheWorker(state_->lane).Wait(*state_);
  state_ = nullptr;
}

BackgroundIo::Pending BackgroundIo::Run(std::function<void()> work, Lane lane) {
  auto state = std::make_shared<Pending::State>();
  state->lane = lane;
  // With one processor a thread beside the run only takes turns with it.
  static const bool beside = ProcessorCount() != 1;
  if (!beside) {
    try {
      work();
    } catch (...) {
      state->failure = std::current_exception();
    }
    state->done = true;
    return Pending(std::move(state));
  }
  state->work = std::move(work);
  TheWorker(lane).Add(state);
  return Pending(std::move(state));
}

}  // namespace tesslar
