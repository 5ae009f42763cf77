#include "progress_terminal.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tesslar::cli {

#ifdef _WIN32

bool StderrShowsProgressLine() {
  const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) return false;
  // Consoles before Windows 10 refuse the mode; they would show the sequences as text.
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
         SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

#else

bool StderrShowsProgressLine() { return isatty(STDERR_FILENO) == 1; }

#endif

// \r and "erase to end of line" keep the display on one line.
void DrawProgressLine(std::FILE* stream, std::string_view text) {
  std::fprintf(stream, "\r%.*s\x1b[K", static_cast<int>(text.size()), text.data());
  std::fflush(stream);
}

void ClearProgressLine(std::FILE* stream) {
  std::fputs("\r\x1b[K", stream);
  std::fflush(stream);
}

}  // namespace tesslar::cli
