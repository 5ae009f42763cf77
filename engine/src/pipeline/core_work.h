#pragma once
// ItemWork on the machine's cores: each call spreads its items over one thread for each
// core, the caller's among them (SpreadWork).

#include "base/item_work.h"

namespace tesslar {

class CoreWork final : public ItemWork {
 public:
  // threads: 0 for one for each core.
  explicit CoreWork(unsigned threads = 0);
  void ForEach(std::size_t count, const std::function<void(std::size_t)>& work) override;

 private:
  const unsigned threads_;
};

}  // namespace tesslar
