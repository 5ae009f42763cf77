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
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "progress_terminal.h"
#include "tesslar/file_system.h"
#include "tesslar/interrupt_cleanup.h"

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

// Takes the lines of a child's output as they come, for the progress line.
class OutputLines {
 public:
  virtual ~OutputLines() = default;
  virtual void Take(std::string_view line) = 0;
};

#ifdef _WIN32
// Windows starts programs in the working directory and with the output handles of its
// caller: both are set for the child and put back once it has started. The arguments
// hold no blank, so Windows joining them into one command line needs no quoting.
ChildEnd Start(std::vector<char*>& argv, const std::string& directory, const std::string& log,
               OutputLines*) {
  // The working directory and the output handles are the whole process's: one start
  // at a time changes them.
  static std::mutex starting;
  std::unique_lock<std::mutex> alone(starting);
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
  alone.unlock();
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
// Cuts a child's output into lines for OutputLines: POV-Ray's progress lines end in a
// carriage return.
class LineCutter {
 public:
  explicit LineCutter(OutputLines& lines) : lines_(lines) {}

  void Take(const char* data, std::size_t size) {
    for (const char c : std::string_view(data, size)) {
      if (c == '\r' || c == '\n') {
        lines_.Take(line_);
        line_.clear();
      } else if (line_.size() < kLongestLine) {
        line_ += c;
      }
    }
  }

 private:
  // Longer than any line looked for; the rest of a longer line is not kept.
  static constexpr std::size_t kLongestLine = 200;

  OutputLines& lines_;
  std::string line_;
};

// Copies what the child writes into the pipe to the log file, which keeps it for the
// message when it fails, and on to the progress line.
void CopyOutput(int pipe, const std::string& log, OutputLines& lines) {
  const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  LineCutter cutter(lines);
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
    cutter.Take(buffer, size);
  }
  if (file >= 0) close(file);
}

ChildEnd Start(std::vector<char*>& argv, const std::string& directory, const std::string& log,
               OutputLines* lines) {
  // With lines to show, the child writes into a pipe read here; else straight into
  // the log. The pipe's ends stay out of the children that other threads start.
  int pipeEnds[2] = {-1, -1};
  const bool piped = lines != nullptr && pipe2(pipeEnds, O_CLOEXEC) == 0;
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
    if (end.startError == 0) CopyOutput(pipeEnds[0], log, *lines);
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

// POV-Ray's progress lines shown as the share rendered.
class RenderedShare : public OutputLines {
 public:
  explicit RenderedShare(std::FILE* terminal) : terminal_(terminal) {}
  ~RenderedShare() override {
    if (percent_ >= 0) ClearProgressLine(terminal_);
  }
  RenderedShare(const RenderedShare&) = delete;
  RenderedShare& operator=(const RenderedShare&) = delete;

  void Take(std::string_view line) override {
    const std::optional<int> percent = RenderedPercent(line);
    if (!percent || *percent == percent_) return;
    percent_ = *percent;
    DrawProgressLine(terminal_, "POV-Ray rendert: " + std::to_string(percent_) + " %");
  }

 private:
  std::FILE* terminal_;
  int percent_ = -1;  // shown last; -1 while nothing is shown
};

// How many frames of an animation are done, counted from the output of every POV-Ray
// that renders some of them.
class FrameCount {
 public:
  FrameCount(std::FILE* terminal, int frames) : terminal_(terminal), frames_(frames) { Show(); }
  ~FrameCount() { ClearProgressLine(terminal_); }
  FrameCount(const FrameCount&) = delete;
  FrameCount& operator=(const FrameCount&) = delete;

  void FrameDone() {
    const std::lock_guard<std::mutex> hold(mutex_);
    ++done_;
    Show();
  }

 private:
  void Show() {
    DrawProgressLine(terminal_,
                     "Bild " + std::to_string(done_) + " von " + std::to_string(frames_));
  }

  std::FILE* terminal_;
  const int frames_;
  std::mutex mutex_;
  int done_ = 0;
};

// The frames one POV-Ray finishes, for the count.
class FramesOfOne : public OutputLines {
 public:
  explicit FramesOfOne(FrameCount& count) : count_(count) {}
  void Take(std::string_view line) override {
    if (EndsFrame(line)) count_.FrameDone();
  }

 private:
  FrameCount& count_;
};

// The first line of text, blanks around it taken off; empty when there is none.
std::string FirstLine(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (!line.empty()) return std::string(line);
  }
  return {};
}

RenderResult Run(const ProcessJob& job, OutputLines* lines) {
  std::vector<std::string> arguments = job.arguments;
  arguments.insert(arguments.begin(), job.program);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const ChildEnd end = Start(argv, job.directory, job.logPath, lines);
  RenderResult result;
  if (end.startError == ENOENT) {
    result.status = RenderResult::Status::NotFound;
    return result;
  }
  if (end.startError != 0) {
    result.problem = SystemReason(end.startError);
    return result;
  }
  PovRayEnd ended = end.end;
  ended.picture = true;
  for (const std::string& output : job.outputs) {
    std::error_code noFile;
    ended.picture = ended.picture && fs::is_regular_file(output, noFile);
  }
  if (ended.Rendered()) {
    result.status = RenderResult::Status::Rendered;
    return result;
  }
  const bool povRay = job.program == kPovRayProgram;
  const std::string output = ReadWhole(job.logPath);
  result.problem = povRay ? FirstPovRayError(output) : FirstLine(output);
  if (result.problem.empty()) {
    result.problem = povRay ? RenderEndText(ended) : RenderEndText(ended, job.program);
  }
  return result;
}

}  // namespace

RenderResult RunJob(const ProcessJob& job, std::FILE* terminal) {
  if (terminal == nullptr) return Run(job, nullptr);
  RenderedShare share(terminal);
  return Run(job, &share);
}

RenderResult RunSideBySide(const std::vector<ProcessJob>& jobs, int frames, std::FILE* terminal) {
  std::optional<FrameCount> count;
  if (terminal != nullptr) count.emplace(terminal, frames);
  std::vector<RenderResult> results(jobs.size());
  std::vector<std::exception_ptr> errors(jobs.size());
  {
    std::vector<std::jthread> threads;
    threads.reserve(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      threads.emplace_back([&, i] {
        try {
          std::optional<FramesOfOne> lines;
          if (count) lines.emplace(*count);
          results[i] = Run(jobs[i], lines ? &*lines : nullptr);
        } catch (...) {
          errors[i] = std::current_exception();
        }
      });
    }
  }
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
  for (const RenderResult& result : results) {
    if (result.status != RenderResult::Status::Rendered) return result;
  }
  return {RenderResult::Status::Rendered, {}};
}

RenderResult RenderPreview(const PreviewScene& preview, std::FILE* terminal) {
  return RunJob({std::string(kPovRayProgram),
                 preview.directory(),
                 preview.PovRayArguments(),
                 preview.LogPath(),
                 {preview.ImagePath()}},
                terminal);
}

bool FoundOnPath(std::string_view program) {
#ifdef _WIN32
  static_cast<void>(program);
  return true;
#else
  const char* const path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
  for (;;) {
    const std::size_t colon = rest.find(':');
    // An empty entry is the working directory.
    const std::string_view entry = rest.substr(0, colon);
    std::string candidate(entry.empty() ? std::string_view(".") : entry);
    candidate += '/';
    candidate.append(program);
    if (access(candidate.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
#endif
}

}  // namespace tesslar::cli
