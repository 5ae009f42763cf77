/*
 * Shares one stream between a progress line and lasting messages: the header's setters only store
 * counts, Refresh draws them when due, and a message first clears the line, which returns with a
 * later Refresh.
 */
#include "console_observer.h"

#include "printable_text.h"
#include "progress_terminal.h"
#include "tesslar/mod_std.h"

namespace tesslar::cli {

ConsoleObserver::ConsoleObserver(std::FILE* messages, std::string scenePath,
                                 std::int64_t totalBytes)
    : messages_(messages), scenePath_(std::move(scenePath)), totalBytes_(totalBytes) {}

// The stream must still be open here, since a line left showing is cleared on it.
ConsoleObserver::~ConsoleObserver() { EndProgress(); }

std::string ConsoleObserver::AskScenePath(const std::string& startDirectory,
                                          const std::string& nameText, const std::string&) {
  return scenePath_.empty() ? JoinPath(startDirectory, nameText) : scenePath_;
}

void ConsoleObserver::Draw() {
  // Reaching or passing the total gives 100, which also keeps a zero total out of the division; 50
  // of 200 bytes gives 5000 / 200 = 25.
  const long long percent = bytes_ >= totalBytes_ ? 100 : bytes_ * 100 / totalBytes_;
  DrawProgressLine(messages_, Printable(inputName_) + ": " + std::to_string(rows_) + " Zeilen, " +
                                  std::to_string(triangles_) + " Dreiecke, " +
                                  std::to_string(percent) + " %");
  lineShown_ = true;
}

void ConsoleObserver::EndProgress() {
  if (!lineShown_) return;
  ClearProgressLine(messages_);
  lineShown_ = false;
}

void ConsoleObserver::Message(const std::string& text, bool lineFeedsKept) {
  EndProgress();
  PrintMessage(messages_, text, lineFeedsKept);
  std::fflush(messages_);
}

}  // namespace tesslar::cli
