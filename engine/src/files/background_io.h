#pragma once
// One thread beside the conversion that writes the blocks of large outputs, so that the
// system's copying of the bytes overlaps the reading and parsing of what follows. Work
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

  // Runs work on the thread (started on first use) after everything handed over before.
  static Pending Run(std::function<void()> work);
};

}  // namespace tesslar
