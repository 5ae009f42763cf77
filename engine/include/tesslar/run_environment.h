#pragma once
// What a run needs of the outside world besides its observer: files and the clock.
// Tests hand in their own to make files fail or the date fixed; what the files offer
// the run's pipeline beyond that is optional.

#include "tesslar/clock.h"
#include "tesslar/file_system.h"

namespace tesslar {

struct RunEnvironment {
  FileSystem& files;
  const Clock& clock;
  PipelineFiles* pipeline = nullptr;  // null: the plain path

  static RunEnvironment System() {
    DiskFileSystem& disk = DiskFileSystem::Instance();
    return {disk, SystemClock::Instance(), &disk};
  }
};

}  // namespace tesslar
