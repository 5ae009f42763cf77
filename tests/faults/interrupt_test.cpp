// A run interrupted by a signal in the middle leaves no temporary file and changes no
// file, and the process ends by that signal, as shells expect. Killed outright, a run
// that has anonymous temporary files leaves nothing behind either.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "fault_run.h"
#include "tesslar/interrupt_cleanup.h"

namespace tesslar::faults {
namespace {

using Temporaries = DiskFileSystem::Temporaries;

// Stops the run at the first line of c.stl, when the include files of a.stl and b.stl
// are complete and held, tells the parent and waits for its signal.
class StoppingObserver : public RecordingObserver {
 public:
  StoppingObserver(std::string scene, int tellParent)
      : RecordingObserver(std::move(scene)), tellParent_(tellParent) {}
  void ShowInputName(const std::string& name) override { third_ = name == "c.stl"; }
  void ShowRowCount(std::int64_t) override {
    if (!third_) return;
    const char ready = 'r';
    if (write(tellParent_, &ready, 1) != 1) _exit(5);
    for (;;) pause();
  }

 private:
  int tellParent_;
  bool third_ = false;
};

struct InterruptCase {
  const char* name;
  int signal;
  Temporaries temporaries;
};

void PrintTo(const InterruptCase& c, std::ostream* out) { *out << c.name; }

const InterruptCase kCases[] = {
    {"CtrlCWithAnonymousFiles", SIGINT, Temporaries::AnonymousWherePossible},
    {"CtrlCWithNamedFiles", SIGINT, Temporaries::Named},
    {"TermWithNamedFiles", SIGTERM, Temporaries::Named},
    {"HangupWithNamedFiles", SIGHUP, Temporaries::Named},
    {"KillWithAnonymousFiles", SIGKILL, Temporaries::AnonymousWherePossible},
};

class Interrupt : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(Interrupt, LeavesNoTemporaryFileAndChangesNoFile) {
  const InterruptCase& c = GetParam();
  const RunDirectory dir(4000);
  dir.WriteOlderOutputs();

  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(channel[0]);
    InstallInterruptCleanup();
    DiskFileSystem files(c.temporaries);
    StoppingObserver observer(dir / "scene.pov", channel[1]);
    dir.Convert(files, observer);
    _exit(6);  // not reached: the run waits for the signal
  }
  close(channel[1]);
  char ready = 0;
  const bool stopped = read(channel[0], &ready, 1) == 1;
  close(channel[0]);
  if (stopped && c.temporaries == Temporaries::Named) {
    EXPECT_FALSE(dir.HiddenEntries().empty()) << "the run must have named temporary files";
  }
  kill(child, c.signal);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);

  ASSERT_TRUE(stopped);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), c.signal);
  dir.ExpectOlderOutputsOnly();
}

INSTANTIATE_TEST_SUITE_P(MidRun, Interrupt, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace tesslar::faults
