#include "pipeline/core_work.h"

#include "base/processors.h"
#include "pipeline/spread_work.h"

namespace tesslar {

CoreWork::CoreWork(unsigned threads) : threads_(threads != 0 ? threads : ProcessorCount()) {}

void CoreWork::ForEach(std::size_t count, const std::function<void(std::size_t)>& work) {
  if (count == 1) return work(0);
  SpreadWork(count, threads_, work);
}

}  // namespace tesslar
