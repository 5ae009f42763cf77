// The same faults for real: the conversion runs in a child process whose files may not
// grow past a limit (RLIMIT_FSIZE, with SIGXFSZ ignored so that write fails with
// EFBIG), since permission bits stop nothing when the tests run as root.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <set>
#include <sstream>

#include "child_process.h"
#include "fault_run.h"

namespace tesslar::faults {
namespace {

struct ChildRun {
  bool exited = false;
  std::string status;                 // the RunOutcome status as a number
  std::vector<std::string> messages;  // as the observer records them
};

// Converts the directory's files in a child process under the file size limit.
ChildRun ConvertUnderFileSizeLimit(const RunDirectory& dir, rlim_t limit) {
  testing::ChildProcess child = testing::ChildProcess::Fork([&](int toParent) {
    const rlimit fileSize{limit, limit};
    std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 3;
    RecordingObserver observer(dir / "scene.pov");
    const RunOutcome outcome = dir.Convert(DiskFileSystem::Instance(), observer);
    std::string report = std::to_string(static_cast<int>(outcome.status)) + "\n";
    for (const std::string& message : observer.Messages()) report += message + "\n";
    testing::TellParent(toParent, report.data(), report.size());
    return 0;
  });
  const std::string report = child.ReceiveAll();
  ChildRun run;
  run.exited = testing::ExitedWith(child.Wait(), 0);
  std::istringstream lines(report);
  std::getline(lines, run.status);
  for (std::string line; std::getline(lines, line);) run.messages.push_back(line);
  return run;
}

struct LimitCase {
  const char* name;
  int facetsOfB;
  std::string failingFile;
  std::set<std::string> before;  // outputs written whole before the failing one
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

const LimitCase kCases[] = {
    {"FirstIncludeAtItsFirstByte", 1, "a.inc", {}},
    {"IncludeInTheMiddle", 16000, "b.inc", {"a.inc"}},
    {"SceneAfterEveryInclude", 1, "scene.pov", {"a.inc", "b.inc", "c.inc"}},
};

class FileSizeLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(FileSizeLimit, StopsTheRunAndLosesNothing) {
  const LimitCase& c = GetParam();
  const RunDirectory dir(c.facetsOfB);
  RecordingObserver clean(dir / "scene.pov");
  ASSERT_EQ(dir.Convert(DiskFileSystem::Instance(), clean).status, RunOutcome::Status::Completed);
  const auto complete = dir.ReadOutputs();
  dir.WriteOlderOutputs();

  // A limit that the files before the failing one stay below, and the failing one passes.
  std::size_t below = 0;
  for (const std::string& name : c.before) below = std::max(below, complete.at(name).size());
  const std::size_t failing = complete.at(c.failingFile).size();
  const rlim_t limit = c.before.empty() ? 0 : (below + failing) / 2;
  ASSERT_LE(below, limit);
  ASSERT_LT(limit, failing);

  const ChildRun run = ConvertUnderFileSizeLimit(dir, limit);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, std::to_string(static_cast<int>(RunOutcome::Status::Failed)));
  const std::string warning = CannotWriteMessage(
      dir / c.failingFile, "die Datei würde größer, als das Dateisystem erlaubt");
  EXPECT_EQ(run.messages, std::vector<std::string>{"warning " + warning});
  dir.ExpectOlderOutputsOnly();
}

INSTANTIATE_TEST_SUITE_P(RealWrites, FileSizeLimit, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace tesslar::faults
