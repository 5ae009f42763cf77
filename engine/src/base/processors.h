#pragma once
// How many processors the machine lends the run, asked once per process: the system
// answers from a file it reads anew each time, and the run asks before every file.

#include <thread>

namespace tesslar {

// 0 when the system cannot tell.
inline unsigned ProcessorCount() {
  static const unsigned count = std::thread::hardware_concurrency();
  return count;
}

}  // namespace tesslar
