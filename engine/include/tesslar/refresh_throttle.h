#pragma once
// Decides when a front end redraws during a run: a run reports once per block of input,
// still more often than anyone can read. The clock is looked at every callsPerLook
// calls (1: every call; a run's reports are rare enough for that); a redraw is due when
// the interval has passed since the last one (the first look is due unless Restart was
// called).

#include <chrono>
#include <cstdint>

namespace tesslar {

class RefreshThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  RefreshThrottle(std::uint32_t callsPerLook, Clock::duration interval)
      : callsPerLook_(callsPerLook), interval_(interval) {}

  // The interval starts now, as if a redraw had just happened.
  void Restart() {
    calls_ = 0;
    last_ = Clock::now();
  }

  // Called once per report; true when the caller should redraw now.
  bool Due() {
    if (++calls_ % callsPerLook_ != 0) return false;
    const Clock::time_point now = Clock::now();
    if (now - last_ < interval_) return false;
    last_ = now;
    return true;
  }

 private:
  std::uint32_t callsPerLook_;
  Clock::duration interval_;
  std::uint32_t calls_ = 0;
  Clock::time_point last_{};
};

}  // namespace tesslar
