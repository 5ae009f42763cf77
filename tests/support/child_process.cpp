/*
 * Runs a function in a forked child with a pipe back to the test, and signals, awaits and judges
 * such processes. Fork keeps the reading end in the object it returns, and Receive and ReceiveAll
 * take from it what the child writes through TellParent. Signal and Wait act until waited_ is set,
 * because the system may give the id to another process after that. EndedBySignal and ExitedWith
 * examine the status Wait returns, where -1 means there is none.
 */
#include "child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tesslar::testing {

ChildProcess ChildProcess::Fork(const std::function<int(int toParent)>& body) {
  int channel[2];
  if (pipe(channel) != 0) return ChildProcess(0);
  const pid_t id = fork();
  if (id == 0) {
    close(channel[0]);
    // An exception must not go on with the parent's tests in the child.
    try {
      _exit(body(channel[1]));
    } catch (...) {
      _exit(7);
    }
  }
  // While the parent held its own copy of the writing end, its reads would not meet the end of the
  // stream when the child is gone.
  close(channel[1]);
  if (id < 0) {
    close(channel[0]);
    return ChildProcess(0);
  }
  return {id, channel[0]};
}

ChildProcess::ChildProcess(pid_t id) : id_(id) {}

ChildProcess::ChildProcess(pid_t id, int fromChild) : id_(id), fromChild_(fromChild) {}

// The source is left with id 0 and descriptor -1, so its destructor neither kills the child nor
// closes the pipe.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : id_(std::exchange(other.id_, 0)),
      fromChild_(std::exchange(other.fromChild_, -1)),
      waited_(other.waited_) {}

ChildProcess::~ChildProcess() {
  if (Started() && !waited_) Stop(SIGKILL);
  if (fromChild_ >= 0) close(fromChild_);
}

bool ChildProcess::Receive(void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = fromChild_ < 0 ? -1 : read(fromChild_, bytes, size);
    // read may give fewer bytes than asked for, hence the loop. 0 is the closed pipe and -1 an
    // error.
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

std::string ChildProcess::ReceiveAll() {
  std::string text;
  char block[4096];
  for (ssize_t got; fromChild_ >= 0 && (got = read(fromChild_, block, sizeof block)) > 0;) {
    text.append(block, static_cast<std::size_t>(got));
  }
  return text;
}

bool ChildProcess::Signal(int signal, bool group) {
  return Started() && !waited_ && kill(group ? -id_ : id_, signal) == 0;
}

int ChildProcess::Wait() {
  if (!Started() || waited_) return -1;
  int status = 0;
  pid_t ended = 0;
  // A caught signal interrupts waitpid with EINTR while the child still runs, so the call is
  // repeated.
  while ((ended = waitpid(id_, &status, 0)) < 0 && errno == EINTR) {
  }
  waited_ = true;
  return ended == id_ ? status : -1;
}

int ChildProcess::Stop(int signal, bool group) {
  Signal(signal, group);
  return Wait();
}

void TellParent(int toParent, const void* data, std::size_t size) {
  if (write(toParent, data, size) != static_cast<ssize_t>(size)) _exit(5);
}

namespace {

std::string Ending(int status) {
  // Tested before the macros, which would take -1 apart like a real status.
  if (status == -1) return "was not waited for";
  if (WIFSIGNALED(status)) return std::string("ended by signal ") + strsignal(WTERMSIG(status));
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  return "ended with wait status " + std::to_string(status);
}

}  // namespace

::testing::AssertionResult EndedBySignal(int status, int signal) {
  if (status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == signal) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "the process " << Ending(status) << ", not by signal " << strsignal(signal);
}

::testing::AssertionResult ExitedWith(int status, int exitStatus) {
  if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == exitStatus) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "the process " << Ending(status) << ", not with status " << exitStatus;
}

}  // namespace tesslar::testing
