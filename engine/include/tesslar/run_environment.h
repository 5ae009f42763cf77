#pragma once
// What a run needs of the outside world besides its observer: files and the clock.
// Tests hand in their own to make files fail or the date fixed.

#include "tesslar/clock.h"
#include "tesslar/file_system.h"

namespace tesslar {

struct RunEnvironment {
  FileSystem& files;
  const Clock& clock;

  static RunEnvironment System() { return {DiskFileSystem::Instance(), SystemClock::Instance()}; }
};

}  // namespace tesslar
