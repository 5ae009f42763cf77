#pragma once
// A child process of a test, forked to run a function or started as a program, ended by
// a signal and waited for: the one set-up of the tests that send signals (POSIX).

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace tesslar::testing {

class ChildProcess {
 public:
  // Forks and runs body in the child with the writing end of a pipe to the parent; the
  // child then ends with _exit and body's result, so that no destructor of the
  // parent's objects runs in it.
  static ChildProcess Fork(const std::function<int(int toParent)>& body);
  // Takes on a process the test started; an id of 0 or less is none.
  explicit ChildProcess(pid_t id);
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Kills the child and waits for it unless that is done.
  ~ChildProcess();

  pid_t id() const { return id_; }
  bool Started() const { return id_ > 0; }
  // Reads size bytes the child sent; false when its end of the pipe closes first.
  bool Receive(void* data, std::size_t size);
  // All the child sends until it closes its end.
  std::string ReceiveAll();
  // Sends signal to the child, or to its process group; false when that fails.
  bool Signal(int signal, bool group = false);
  // Waits for the child's end: waitpid's status, or -1 when there is nothing to wait for.
  int Wait();
  // Signal, then Wait.
  int Stop(int signal, bool group = false);

 private:
  ChildProcess(pid_t id, int fromChild);

  pid_t id_;
  int fromChild_ = -1;  // the reading end of the pipe, or -1
  bool waited_ = false;
};

// In a forked child: writes size bytes of data to the parent, or ends the child with
// status 5.
void TellParent(int toParent, const void* data, std::size_t size);

// Whether waitpid's status says that the process ended by signal; else what it says.
::testing::AssertionResult EndedBySignal(int status, int signal);
// Whether it says that the process exited with exitStatus.
::testing::AssertionResult ExitedWith(int status, int exitStatus);

}  // namespace tesslar::testing
