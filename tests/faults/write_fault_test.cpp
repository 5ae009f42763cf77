// A write that fails anywhere in an include file or the scene file stops the run with
// a warning and changes no file: every older output stays as it was, the include files
// finished before the fault included, and no temporary file is left.

#include <gtest/gtest.h>

#include <filesystem>

#include "fault_run.h"
#include "faulty_file_system.h"
#include "tesslar/mod_std.h"

namespace tesslar::faults {
namespace {

enum class Where { Start, Middle, LastByte };

struct WriteFaultCase {
  const char* name;
  std::string failingFile;  // "b.inc" or "scene.pov"
  Fault fault;
  Where where;                       // for Fault::Write only
  std::vector<std::string> started;  // inputs the run began before it stopped
};

void PrintTo(const WriteFaultCase& c, std::ostream* out) { *out << c.name; }

const std::vector<std::string> kFirstTwo = {"a.stl", "b.stl"};
const std::vector<std::string> kAll = {"a.stl", "b.stl", "c.stl"};

const WriteFaultCase kCases[] = {
    {"IncludeCannotBeCreated", "b.inc", Fault::Create, Where::Start, kFirstTwo},
    {"IncludeFailsAtItsFirstByte", "b.inc", Fault::Write, Where::Start, kFirstTwo},
    {"IncludeFailsInTheMiddle", "b.inc", Fault::Write, Where::Middle, kFirstTwo},
    {"IncludeFailsAtItsLastByte", "b.inc", Fault::Write, Where::LastByte, kFirstTwo},
    {"IncludeFailsAtCommit", "b.inc", Fault::Commit, Where::Start, kAll},  // at the run's end
    // The scene is created before the first input and written out after the last.
    {"SceneCannotBeCreated", "scene.pov", Fault::Create, Where::Start, {}},
    {"SceneFailsAtItsFirstByte", "scene.pov", Fault::Write, Where::Start, kAll},
    {"SceneFailsInTheMiddle", "scene.pov", Fault::Write, Where::Middle, kAll},
    {"SceneFailsAtItsLastByte", "scene.pov", Fault::Write, Where::LastByte, kAll},
    {"SceneFailsAtCommit", "scene.pov", Fault::Commit, Where::Start, kAll},
};

std::string ReasonOf(Fault fault) {
  switch (fault) {
    case Fault::Create:
      return FaultyFileSystem::kCreateReason;
    case Fault::Write:
      return FaultyFileSystem::kWriteReason;
    case Fault::Commit:
      return FaultyFileSystem::kCommitReason;
  }
  return {};
}

class WriteFault : public ::testing::TestWithParam<WriteFaultCase> {};

TEST_P(WriteFault, StopsTheRunAndLosesNothing) {
  const WriteFaultCase& c = GetParam();
  const RunDirectory dir;
  const std::string scenePath = dir / "scene.pov";
  const std::string failingPath = dir / c.failingFile;

  // The complete outputs, from a run without fault in the same place.
  RecordingObserver clean(scenePath);
  ASSERT_EQ(dir.Convert(DiskFileSystem::Instance(), clean).status, RunOutcome::Status::Completed);
  const auto complete = dir.ReadOutputs();
  const auto size = static_cast<std::int64_t>(complete.at(c.failingFile).size());
  dir.WriteOlderOutputs();

  const std::int64_t failAfter = c.where == Where::Start    ? 0
                                 : c.where == Where::Middle ? size / 2
                                                            : size - 1;
  FaultyFileSystem files(failingPath, c.fault, failAfter);
  RecordingObserver observer(scenePath);
  const RunOutcome outcome = dir.Convert(files, observer);

  ASSERT_TRUE(files.faulted());
  if (c.failingFile == "b.inc" && c.where == Where::Middle) {
    ASSERT_GE(files.writesBeforeFault(), 1) << "the include file must span several writes";
  }
  EXPECT_EQ(
      observer.Messages(),
      std::vector<std::string>{"warning " + CannotWriteMessage(failingPath, ReasonOf(c.fault))});
  EXPECT_EQ(outcome.status, RunOutcome::Status::Failed);
  EXPECT_EQ(observer.InputNames(), c.started);
  dir.ExpectOlderOutputsOnly();
}

// An output without an older file takes its name at once at the commit; a later one
// that fails removes it again, so that the directory holds the inputs alone.
TEST(NewOutputs, AreRemovedAgainWhenALaterCommitFails) {
  for (const std::string failing : {"b.inc", "scene.pov"}) {
    const RunDirectory dir;
    FaultyFileSystem files(dir / failing, Fault::Commit);
    RecordingObserver observer(dir / "scene.pov");
    EXPECT_EQ(dir.Convert(files, observer).status, RunOutcome::Status::Failed) << failing;
    for (const std::string& name : RunDirectory::kOutputs) {
      EXPECT_FALSE(std::filesystem::exists(dir / name)) << failing << ": " << name;
    }
    EXPECT_EQ(dir.HiddenEntries(), std::vector<std::string>{}) << failing;
  }
}

// Out of memory in the middle of the run: the same as a write fault, with its own words.
class MemoryRunsOut : public DiskFileSystem {
 public:
  std::unique_ptr<InputFile> OpenForReading(const std::string& path) override {
    if (FileNameOfPath(path) == "c.stl") throw std::bad_alloc();
    return DiskFileSystem::OpenForReading(path);
  }
};

TEST(OtherFault, OutOfMemoryStopsTheRunWithAMessageAndChangesNoFile) {
  const RunDirectory dir;
  dir.WriteOlderOutputs();
  MemoryRunsOut files;
  RecordingObserver observer(dir / "scene.pov");
  EXPECT_EQ(dir.Convert(files, observer).status, RunOutcome::Status::Failed);
  EXPECT_EQ(observer.Messages(),
            std::vector<std::string>{"warning Nicht genug Arbeitsspeicher: der Lauf wurde "
                                     "abgebrochen, keine Datei wurde geändert"});
  dir.ExpectOlderOutputsOnly();
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, WriteFault, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace tesslar::faults
