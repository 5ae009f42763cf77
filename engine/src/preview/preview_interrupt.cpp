#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

#include "preview/preview_files.h"
#include "tesslar/interrupt_cleanup.h"

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#define TESSLAR_UNLINK _unlink
#define TESSLAR_RMDIR _rmdir
#else
#include <sys/wait.h>
#include <unistd.h>
#define TESSLAR_UNLINK unlink
#define TESSLAR_RMDIR rmdir
#endif

namespace tesslar {

namespace {

// The handler may run at any moment, on any thread: it only reads these slots, with
// atomic loads. A directory's name is freed only when no handler has started.
constexpr int kSlots = 4;
std::atomic<char*> directories[kSlots];
std::atomic<long long> processes[kSlots];
std::atomic<bool> handlerStarted{false};

#ifdef _WIN32
constexpr int kSignals[] = {SIGINT, SIGTERM};
using Handler = void (*)(int);
Handler previous[std::size(kSignals)];
#else
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previous[std::size(kSignals)];
#endif

// directory + separator + name into buffer, without allocating.
bool JoinInto(char* buffer, std::size_t size, const char* directory, std::string_view name) {
  const std::size_t length = std::strlen(directory);
  if (length + 1 + name.size() + 1 > size) return false;
  std::memcpy(buffer, directory, length);
  buffer[length] = '/';
  std::memcpy(buffer + length + 1, name.data(), name.size());
  buffer[length + 1 + name.size()] = '\0';
  return true;
}

// What a preview leaves in its directory, and the directory; the include link goes as
// a link, never what it names.
void RemoveDirectory(const char* directory) {
  char path[8192];
  for (const std::string_view name :
       {preview::kSceneName, preview::kImageName, preview::kIncludeLink, preview::kLogName,
        preview::kStateName}) {
    if (JoinInto(path, sizeof path, directory, name)) TESSLAR_UNLINK(path);
  }
  TESSLAR_RMDIR(directory);
}

void EndPreviews() {
  handlerStarted.store(true);
#ifndef _WIN32
  for (std::atomic<long long>& process : processes) {
    const auto id = static_cast<pid_t>(process.exchange(0));
    if (id <= 0) continue;
    kill(id, SIGKILL);
    while (waitpid(id, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
#endif
  for (std::atomic<char*>& directory : directories) {
    if (const char* path = directory.load()) RemoveDirectory(path);
  }
}

std::size_t IndexOf(int signal) {
  std::size_t i = 0;
  while (i + 1 < std::size(kSignals) && kSignals[i] != signal) ++i;
  return i;
}

#ifdef _WIN32
void OnInterrupt(int signal) {
  EndPreviews();
  const Handler before = previous[IndexOf(signal)];
  if (before != SIG_DFL && before != SIG_IGN && before != SIG_ERR) {
    before(signal);
    return;
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void Install() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    previous[i] = std::signal(kSignals[i], OnInterrupt);
    if (previous[i] == SIG_IGN) std::signal(kSignals[i], SIG_IGN);
  }
}
#else
// Goes on as the handler before this one would have: the cleanup of the run's files,
// or the signal's own effect.
void OnInterrupt(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  EndPreviews();
  const struct sigaction& before = previous[IndexOf(signal)];
  if ((before.sa_flags & SA_SIGINFO) != 0) {
    before.sa_sigaction(signal, info, context);
  } else if (before.sa_handler == SIG_DFL) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    raise(signal);  // delivered as this handler returns
  } else if (before.sa_handler != SIG_IGN) {
    before.sa_handler(signal);
  }
  errno = savedErrno;
}

void Install() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], nullptr, &previous[i]);
    // Ignored signals stay ignored (nohup, background jobs).
    if ((previous[i].sa_flags & SA_SIGINFO) == 0 && previous[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_sigaction = OnInterrupt;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigfillset(&action.sa_mask);
    sigaction(kSignals[i], &action, nullptr);
  }
}
#endif

// The handler comes in front of the one there is when the first preview starts, the
// cleanup of the run's files that the front end installed at its start.
void InstallOnce() {
  static std::once_flag once;
  std::call_once(once, Install);
}

template <class Value>
int TakeSlot(std::atomic<Value>* slots, Value value) {
  for (int i = 0; i < kSlots; ++i) {
    Value empty{};
    if (slots[i].compare_exchange_strong(empty, value)) return i;
  }
  return -1;
}

}  // namespace

namespace preview {

int RegisterDirectory(const std::string& directory) {
  InstallOnce();
  char* copy = new char[directory.size() + 1];
  std::memcpy(copy, directory.c_str(), directory.size() + 1);
  const int slot = TakeSlot(directories, copy);
  if (slot < 0) delete[] copy;
  return slot;
}

void ForgetDirectory(int slot) noexcept {
  if (slot < 0) return;
  char* path = directories[slot].exchange(nullptr);
  // A handler that has started may still be reading the name; it ends the process.
  if (!handlerStarted.load()) delete[] path;
}

}  // namespace preview

InterruptEndsProcess::InterruptEndsProcess(long long processId) {
  InstallOnce();
#ifndef _WIN32
  if (processId > 0) slot_ = TakeSlot(processes, processId);
#else
  static_cast<void>(processId);
#endif
}

void InterruptEndsProcess::Forget() noexcept {
  if (slot_ < 0) return;
  processes[slot_].store(0);
  slot_ = -1;
}

}  // namespace tesslar
