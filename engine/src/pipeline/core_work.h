#pragma once
// ItemWork on the machine's cores: threads started at the first call that has items to
// share, one for each core but the caller's, which wait for the next call between calls;
// the caller works on the items too. The threads take no signals; where none can be
// started, the caller does it all.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "base/item_work.h"

namespace tesslar {

class CoreWork final : public ItemWork {
 public:
  // threads: in all, the caller's among them; 0 for one for each core.
  explicit CoreWork(unsigned threads = 0);
  ~CoreWork() override;
  CoreWork(const CoreWork&) = delete;
  CoreWork& operator=(const CoreWork&) = delete;

  void ForEach(std::size_t count, const std::function<void(std::size_t)>& work) override;
  void ForEachBeside(std::size_t count, const std::function<void(std::size_t)>& work,
                     const std::function<void()>& meanwhile) override;

 private:
  struct Job {
    std::size_t count = 0;
    const std::function<void(std::size_t)>* work = nullptr;
    std::atomic<std::size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
  };
  void StartHelpers();
  void Help();
  static void Take(Job& job);
  // Hands job to the helpers, calls meanwhile, takes items itself and waits for the
  // helpers; throws meanwhile's exception, else the items' first.
  void Run(Job& job, const std::function<void()>* meanwhile);

  const unsigned threads_;
  bool started_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;      // for the helpers: a job, or the end
  std::condition_variable finished_;  // for the caller: no helper in the job any more
  Job* job_ = nullptr;
  std::uint64_t jobNumber_ = 0;
  unsigned busy_ = 0;  // helpers in the job
  bool stopping_ = false;
  std::vector<std::thread> helpers_;
};

}  // namespace tesslar
