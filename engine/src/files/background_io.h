#pragma once
// Threads beside the conversion that read ahead of large inputs and write the blocks of
// large outputs, so that the system's copying of the bytes overlaps the parsing. Work
// runs in the order it is handed over; whoever hands it over waits for it before reusing
// the memory it uses, and learns there what it threw.

#include <exception>
#include <functional>
#include <memory>

namespace tesslar {

class BackgroundIo {
 public:
  // Work handed over; waited for at the latest by its destruction.
  class Pending {
   public:
    struct State;  // the work and what became of it, shared with the thread

    Pending() = default;
    ~Pending() { WaitQuietly(); }
    Pending(Pending&&) noexcept = default;
    Pending& operator=(Pending&& other) noexcept;
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    // Returns once the work has run; throws what it threw. Nothing to wait for when
    // empty.
    void Wait();
    void WaitQuietly() noexcept;
    bool Empty() const { return state_ == nullptr; }

   private:
    friend class BackgroundIo;
    explicit Pending(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
  };

  // Reads ahead and writes run on a thread each, so that a conversion's reading of its
  // input and writing of its output overlap too.
  enum class Lane { Writes, Reads };

  // Runs work on the lane's thread (started on first use) after everything handed over
  // to the lane before.
  static Pending Run(std::function<void()> work, Lane lane = Lane::Writes);
};

}  // namespace tesslar
