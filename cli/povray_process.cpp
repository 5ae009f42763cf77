#include "povray_process.h"

#include <fcntl.h>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "progress_terminal.h"
#include "tesslar/file_system.h"
#include "tesslar/interrupt_cleanup.h"
#include "tesslar/mod_std.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace tesslar::cli {

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How the child ended, or the errno why it did not start.
struct ChildEnd {
  int startError = 0;
  PovRayEnd end;  // all but the picture
};

#ifdef _WIN32
// Windows starts programs in the working directory and with the output handles of its
// caller: both are set for the child and put back once it has started. The arguments
// hold no blank, so Windows joining them into one command line needs no quoting.
ChildEnd Start(std::vector<char*>& argv, const std::string& directory, const std::string& log,
               std::FILE*) {
  ChildEnd end;
  char previous[4096];
  if (_getcwd(previous, sizeof previous) == nullptr || _chdir(directory.c_str()) != 0) {
    end.startError = errno;
    return end;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const int out = _dup(1);
  const int err = _dup(2);
  const int file = _open(log.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0600);
  if (file >= 0) {
    _dup2(file, 1);
    _dup2(file, 2);
    _close(file);
  }
  InterruptEndsProcess running;
  const intptr_t process = _spawnvp(_P_NOWAIT, argv[0], argv.data());
  const int spawnError = errno;
  _dup2(out, 1);
  _dup2(err, 2);
  _close(out);
  _close(err);
  _chdir(previous);
  running.Started(process == -1 ? 0 : process);
  if (process == -1) {
    end.startError = spawnError;
    return end;
  }
  const HANDLE handle = reinterpret_cast<HANDLE>(process);
  DWORD status = 0;
  WaitForSingleObject(handle, INFINITE);
  GetExitCodeProcess(handle, &status);
  running.Forget();  // while the handle still names this process
  CloseHandle(handle);
  end.end.status = static_cast<int>(status);
  return end;
}
#else
// POV-Ray's output as it comes, shown as the progress line while it renders: its
// progress lines end in a carriage return.
class RenderProgress {
 public:
  explicit RenderProgress(std::FILE* terminal) : terminal_(terminal) {}
  ~RenderProgress() {
    if (percent_ >= 0) ClearProgressLine(terminal_);
  }
  RenderProgress(const RenderProgress&) = delete;
  RenderProgress& operator=(const RenderProgress&) = delete;

  void Take(const char* data, std::size_t size) {
    for (const char c : std::string_view(data, size)) {
      if (c == '\r' || c == '\n') {
        Show();
        line_.clear();
      } else if (line_.size() < kLongestLine) {
        line_ += c;
      }
    }
  }

 private:
  // Longer than any progress line; a longer line is no progress line.
  static constexpr std::size_t kLongestLine = 200;

  void Show() {
    const std::optional<int> percent = RenderedPercent(line_);
    if (!percent || *percent == percent_) return;
    percent_ = *percent;
    DrawProgressLine(terminal_, "POV-Ray rendert: " + std::to_string(percent_) + " %");
  }

  std::FILE* terminal_;
  std::string line_;
  int percent_ = -1;  // shown last; -1 while nothing is shown
};

// Copies what POV-Ray writes into the pipe to the log file, which keeps it for the
// message when it fails, and on to the progress line.
void CopyOutput(int pipe, const std::string& log, std::FILE* terminal) {
  const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  RenderProgress progress(terminal);
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipe, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const auto size = static_cast<std::size_t>(got);
    // A log that cannot be written costs the failure's message only, not the render.
    for (std::size_t written = 0; file >= 0 && written < size;) {
      const ssize_t put = write(file, buffer + written, size - written);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;
      written += static_cast<std::size_t>(put);
    }
    progress.Take(buffer, size);
  }
  if (file >= 0) close(file);
}

ChildEnd Start(std::vector<char*>& argv, const std::string& directory, const std::string& log,
               std::FILE* terminal) {
  // With a terminal, POV-Ray writes into a pipe read here; else straight into the log.
  int pipeEnds[2] = {-1, -1};
  const bool piped = terminal != nullptr && pipe2(pipeEnds, O_CLOEXEC) == 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (piped) {
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t child = 0;
  ChildEnd end;
  InterruptEndsProcess running;
  end.startError = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  running.Started(end.startError == 0 ? child : 0);
  if (piped) {
    // The child's copy is its own now; the read ends when the child's ends.
    close(pipeEnds[1]);
    if (end.startError == 0) CopyOutput(pipeEnds[0], log, terminal);
    close(pipeEnds[0]);
  }
  if (end.startError != 0) return end;
  // Waited for without reaping first: until the entry is gone, the number stays the
  // child's, so an interrupt cannot end another process by it.
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0) {
    if (errno != EINTR) {
      end.startError = errno;
      return end;
    }
  }
  running.Forget();
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  end.end.signalled = info.si_code != CLD_EXITED;
  end.end.status = info.si_status;
  return end;
}
#endif

}  // namespace

RenderResult RenderPreview(const PreviewScene& preview, std::FILE* terminal) {
  std::vector<std::string> arguments = preview.PovRayArguments();
  arguments.insert(arguments.begin(), std::string(kPovRayProgram));
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string logPath = preview.LogPath();

  const ChildEnd end = Start(argv, preview.directory(), logPath, terminal);
  RenderResult result;
  if (end.startError == ENOENT) {
    result.status = RenderResult::Status::NotFound;
  } else if (end.startError != 0) {
    result.problem = SystemReason(end.startError);
  } else {
    std::error_code noPicture;
    PovRayEnd povRay = end.end;
    povRay.picture = fs::is_regular_file(preview.ImagePath(), noPicture);
    if (povRay.Rendered()) {
      result.status = RenderResult::Status::Rendered;
    } else {
      result.problem = FirstPovRayError(ReadWhole(logPath));
      if (result.problem.empty()) result.problem = RenderEndText(povRay);
    }
  }
  return result;
}

}  // namespace tesslar::cli
