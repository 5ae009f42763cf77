// A run interrupted by a signal in the middle leaves no temporary file and changes no
// file, and the process ends by that signal, as shells expect. Killed outright, a run
// that has anonymous temporary files leaves nothing behind either. With a preview's
// directory and its POV-Ray besides, the signal ends the process and removes the
// directory too; one that comes while a process starts, or while the run puts its
// outputs in place, waits until that is done.

#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "child_process.h"
#include "fault_run.h"
#include "files/temporary_names.h"
#include "tesslar/interrupt_cleanup.h"
#include "tesslar/preview.h"

extern char** environ;

namespace tesslar::faults {
namespace {

using Temporaries = DiskFileSystem::Temporaries;
using testing::ChildProcess;
using testing::EndedBySignal;
using testing::TellParent;

// Stops the run at the first count c.stl reports, when the include files of a.stl and
// b.stl are complete and held, tells the parent and waits for its signal.
class StoppingObserver : public RecordingObserver {
 public:
  StoppingObserver(std::string scene, int tellParent)
      : RecordingObserver(std::move(scene)), tellParent_(tellParent) {}
  void ShowInputName(const std::string& name) override { third_ = name == "c.stl"; }
  void ShowRowCount(std::int64_t) override {
    if (!third_) return;
    const char ready = 'r';
    TellParent(tellParent_, &ready, 1);
    for (;;) pause();
  }

 private:
  int tellParent_;
  bool third_ = false;
};

// A process that sleeps until it is ended, as POV-Ray renders; 0 when it did not start.
pid_t StartSleeper() {
  char sleep[] = "sleep";
  char seconds[] = "60";
  char* argv[] = {sleep, seconds, nullptr};
  pid_t id = 0;
  return posix_spawnp(&id, sleep, nullptr, nullptr, argv, environ) == 0 ? id : 0;
}

bool Gone(pid_t id) { return kill(id, 0) != 0 && errno == ESRCH; }

bool Empty(const testing::TempDir& dir) { return dir.Entries().empty(); }

struct InterruptCase {
  const char* name;
  int signal;
  Temporaries temporaries;
  bool preview = false;  // a preview's directory and a POV-Ray in it besides
};

void PrintTo(const InterruptCase& c, std::ostream* out) { *out << c.name; }

const InterruptCase kCases[] = {
    {"CtrlCWithAnonymousFiles", SIGINT, Temporaries::AnonymousWherePossible},
    {"CtrlCWithNamedFiles", SIGINT, Temporaries::Named},
    {"TermWithNamedFiles", SIGTERM, Temporaries::Named},
    {"HangupWithNamedFiles", SIGHUP, Temporaries::Named},
    {"KillWithAnonymousFiles", SIGKILL, Temporaries::AnonymousWherePossible},
    {"TermWithPreviewAndNamedFiles", SIGTERM, Temporaries::Named, true},
    {"CtrlCWithPreviewAndAnonymousFiles", SIGINT, Temporaries::AnonymousWherePossible, true},
};

class Interrupt : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(Interrupt, LeavesNoTemporaryFileAndChangesNoFile) {
  const InterruptCase& c = GetParam();
  const RunDirectory dir(4000);
  dir.WriteOlderOutputs();
  const testing::TempDir tmp;

  ChildProcess child = ChildProcess::Fork([&](int toParent) {
    InstallInterruptCleanup();
    std::unique_ptr<PreviewScene> preview;
    std::unique_ptr<InterruptEndsProcess> povRay;
    pid_t sleeper = 0;
    if (c.preview) {
      setenv("TMPDIR", tmp.path().c_str(), 1);
      SceneRecord nothing;
      nothing.includeDirectory = dir.path();
      preview = std::make_unique<PreviewScene>(nothing, SceneOptions{}, 64, 48);
      // What POV-Ray leaves beside its scene.
      testing::WriteFile(JoinPath(preview->directory(), "preview.pov-state"), "x");
      povRay = std::make_unique<InterruptEndsProcess>();
      sleeper = StartSleeper();
      povRay->Started(sleeper);
    }
    TellParent(toParent, &sleeper, sizeof sleeper);
    DiskFileSystem files(c.temporaries);
    StoppingObserver observer(dir / "scene.pov", toParent);
    dir.Convert(files, observer);
    return 6;  // not reached: the run waits for the signal
  });
  ASSERT_TRUE(child.Started());
  pid_t sleeper = 0;
  char ready = 0;
  const bool stopped = child.Receive(&sleeper, sizeof sleeper) && child.Receive(&ready, 1);
  if (stopped && c.preview) {
    EXPECT_GT(sleeper, 0) << "the sleeper must have started";
    EXPECT_FALSE(Empty(tmp)) << "the preview must have its directory";
  }
  if (stopped && c.temporaries == Temporaries::Named) {
    EXPECT_FALSE(dir.HiddenEntries().empty()) << "the run must have named temporary files";
  }
  const int status = child.Stop(c.signal);

  ASSERT_TRUE(stopped);
  ASSERT_TRUE(EndedBySignal(status, c.signal));
  dir.ExpectOlderOutputsOnly();
  if (c.preview) {
    EXPECT_TRUE(Empty(tmp)) << tmp.Entries().front();
    // Ended and waited for: its number names no process any more.
    EXPECT_TRUE(sleeper > 0 && Gone(sleeper));
  }
}

INSTANTIATE_TEST_SUITE_P(MidRun, Interrupt, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The disk, except that the commit of b.inc, the second of the run's outputs to be put
// in place, first sends the process a SIGTERM.
class SignalAtCommit : public DiskFileSystem {
 public:
  SignalAtCommit() : DiskFileSystem(Temporaries::Named) {}
  std::unique_ptr<OutputFile> CreateReplacing(const std::string& path) override {
    auto disk = DiskFileSystem::CreateReplacing(path);
    if (FileNameOfPath(path) != "b.inc") return disk;
    return std::make_unique<Output>(std::move(disk));
  }

 private:
  class Output : public OutputFile {
   public:
    explicit Output(std::unique_ptr<OutputFile> disk) : disk_(std::move(disk)) {}
    void Write(const char* data, std::size_t size) override { disk_->Write(data, size); }
    void Complete() override { disk_->Complete(); }
    void Sync() override { disk_->Sync(); }
    void CheckTarget() override { disk_->CheckTarget(); }
    void Commit() override {
      raise(SIGTERM);
      disk_->Commit();
    }
    void Revert() noexcept override { disk_->Revert(); }
    void Release() noexcept override { disk_->Release(); }

   private:
    std::unique_ptr<OutputFile> disk_;
  };
};

// The signal waits until every output is in place, and then ends the process: the
// run's files are all new, none is left aside, and the status says the signal.
TEST(InterruptDuringCommit, TakesEffectOnceTheOutputsAreInPlace) {
  const RunDirectory dir(4000);
  dir.WriteOlderOutputs();
  ChildProcess child = ChildProcess::Fork([&](int) {
    InstallInterruptCleanup();
    SignalAtCommit files;
    RecordingObserver observer(dir / "scene.pov");
    dir.Convert(files, observer);
    return 6;  // not reached: the signal takes effect at the end of the commit
  });
  ASSERT_TRUE(EndedBySignal(child.Wait(), SIGTERM));
  EXPECT_EQ(dir.HiddenEntries(), std::vector<std::string>{});
  // The same run again, without signal, writes the same files.
  const std::map<std::string, std::string> interrupted = dir.ReadOutputs();
  DiskFileSystem files;
  RecordingObserver observer(dir / "scene.pov");
  dir.Convert(files, observer);
  for (const auto& [name, content] : dir.ReadOutputs()) {
    EXPECT_TRUE(interrupted.at(name) == content) << name << " is not the run's";
  }
}

// A signal between the moment a process is about to start and its registration waits
// for the registration, and then ends the process it would have left running.
TEST(InterruptWhileAProcessStarts, EndsTheProcessOnceItIsKnown) {
  ChildProcess child = ChildProcess::Fork([](int toParent) {
    InstallInterruptCleanup();
    InterruptEndsProcess povRay;
    raise(SIGTERM);
    const pid_t sleeper = StartSleeper();
    TellParent(toParent, &sleeper, sizeof sleeper);
    povRay.Started(sleeper);
    return 6;  // not reached: the signal takes effect at Started
  });
  pid_t sleeper = 0;
  const bool started = child.Receive(&sleeper, sizeof sleeper);
  const int status = child.Wait();
  ASSERT_TRUE(started && sleeper > 0);
  ASSERT_TRUE(EndedBySignal(status, SIGTERM));
  EXPECT_TRUE(Gone(sleeper));
}

// Names far beyond what a first block of entries holds, some forgotten and their
// entries taken again: the signal removes every name still registered, and only those.
TEST(InterruptWithManyNames, RemovesEveryRegisteredOneAndNoOther) {
  const testing::TempDir dir;
  const auto entry = [](int i) {
    std::string text = "n";
    return text += std::to_string(i);
  };
  const auto name = [&](int i) { return dir / entry(i); };
  constexpr int kFirst = 1000;
  constexpr int kMore = 300;
  for (int i = 0; i < kFirst + kMore; ++i) testing::WriteFile(name(i), "x");
  ChildProcess child = ChildProcess::Fork([&](int) {
    InstallInterruptCleanup();
    std::vector<cleanup::RegisteredName> names;
    for (int i = 0; i < kFirst; ++i) names.emplace_back(name(i));
    for (int i = 0; i < kFirst; i += 3) names[static_cast<std::size_t>(i)].Forget();
    for (int i = kFirst; i < kFirst + kMore; ++i) names.emplace_back(name(i));
    raise(SIGTERM);
    return 6;  // not reached
  });
  ASSERT_TRUE(EndedBySignal(child.Wait(), SIGTERM));
  std::vector<std::string> expected;
  for (int i = 0; i < kFirst; i += 3) expected.push_back(entry(i));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.Entries(), expected);
}

}  // namespace
}  // namespace tesslar::faults
