#pragma once
// The RunObserver of tesslar-convert: messages as lines on stderr and, on a terminal,
// a one-line progress display redrawn at most ten times a second.

#include <cstdint>
#include <cstdio>
#include <string>

#include "tesslar/refresh_throttle.h"
#include "tesslar/run_observer.h"

namespace tesslar::cli {

class ConsoleObserver : public RunObserver {
 public:
  // scenePath empty: the proposed name in the run's directory. totalBytes is the
  // progress count at which the display shows 100 %; 0 turns the display off.
  ConsoleObserver(std::FILE* messages, std::string scenePath, std::int64_t totalBytes);
  ~ConsoleObserver() override;

  std::string AskScenePath(const std::string& startDirectory, const std::string& nameText,
                           const std::string& filter) override;
  void ShowInputName(const std::string& name) override { inputName_ = name; }
  // Quiet, or not on a terminal: the run need not report its counts at all.
  bool WantsProgress() const override { return totalBytes_ > 0; }
  void ShowRowCount(std::int64_t rows) override { rows_ = rows; }
  void ShowTriangleCount(std::int64_t triangles) override { triangles_ = triangles; }
  void ShowProgress(std::int64_t bytes) override { bytes_ = bytes; }
  void Refresh() override {
    if (totalBytes_ > 0 && throttle_.Due()) Draw();
  }
  void ShowInformation(const std::string& text) override { Message(text); }
  void ShowWarning(const std::string& text) override { Message(text); }
  void ShowFaults(const std::string& text) override { Message(text, true); }

  // Clears the progress line, if one is shown.
  void EndProgress();

 private:
  void Draw();
  void Message(const std::string& text, bool lineFeedsKept = false);

  std::FILE* messages_;
  std::string scenePath_;
  std::int64_t totalBytes_;
  std::string inputName_;
  std::int64_t rows_ = 0;
  std::int64_t triangles_ = 0;
  std::int64_t bytes_ = 0;
  RefreshThrottle throttle_{1, std::chrono::milliseconds(100)};
  bool lineShown_ = false;
};

}  // namespace tesslar::cli
