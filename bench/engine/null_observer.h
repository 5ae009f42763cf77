#pragma once
// A run observer that shows nothing: what the engine costs with no window attached.

#include <string>

#include "tesslar/run_observer.h"

namespace tesslar::bench {

class NullObserver : public RunObserver {
 public:
  explicit NullObserver(std::string scenePath) : scenePath_(std::move(scenePath)) {}

  std::string AskScenePath(const std::string&, const std::string&, const std::string&) override {
    return scenePath_;
  }
  void ShowInformation(const std::string& text) override { messages_ += text + '\n'; }
  void ShowWarning(const std::string& text) override { messages_ += text + '\n'; }

  // What the run reported, so the benchmark can refuse a run that went wrong.
  const std::string& messages() const { return messages_; }

 private:
  std::string scenePath_;
  std::string messages_;
};

}  // namespace tesslar::bench
