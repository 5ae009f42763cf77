#include "console_observer.h"

#include "printable_text.h"
#include "tesslar/mod_std.h"

namespace tesslar::cli {

ConsoleObserver::ConsoleObserver(std::FILE* messages, std::string scenePath,
                                 std::int64_t totalBytes)
    : messages_(messages), scenePath_(std::move(scenePath)), totalBytes_(totalBytes) {}

ConsoleObserver::~ConsoleObserver() { EndProgress(); }

std::string ConsoleObserver::AskScenePath(const std::string& startDirectory,
                                          const std::string& nameText, const std::string&) {
  return scenePath_.empty() ? JoinPath(startDirectory, nameText) : scenePath_;
}

void ConsoleObserver::Draw() {
  const long long percent = bytes_ >= totalBytes_ ? 100 : bytes_ * 100 / totalBytes_;
  // \r and "erase to end of line" keep the display on one line.
  std::fprintf(messages_, "\r%s: %lld Zeilen, %lld Dreiecke, %lld %%\x1b[K",
               Printable(inputName_).c_str(), static_cast<long long>(rows_),
               static_cast<long long>(triangles_), percent);
  std::fflush(messages_);
  lineShown_ = true;
}

void ConsoleObserver::EndProgress() {
  if (!lineShown_) return;
  std::fputs("\r\x1b[K", messages_);
  std::fflush(messages_);
  lineShown_ = false;
}

void ConsoleObserver::Message(const std::string& text) {
  EndProgress();
  PrintMessage(messages_, text);
  std::fflush(messages_);
}

}  // namespace tesslar::cli
