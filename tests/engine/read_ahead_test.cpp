// A run reads its next inputs ahead on a thread of its own; whatever that thread meets,
// the run must tell and do what it would have without it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <new>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine_test_support.h"
#include "tesslar/conversion_run.h"
#include "tesslar/mod_std.h"

namespace tesslar {
namespace {

using testing::ReadFile;
using testing::WriteFile;

const std::string kOneSolid =
    "solid a\r\nouter loop\r\nvertex 1 2 3\r\nvertex 4 5 6\r\nvertex 7 8 0\r\nendloop\r\n"
    "endsolid a\r\n";

// Open and Memory strike inside OpenForReading itself; Read lets the open succeed and strikes at
// the first Read of the file it returned.
enum class Fault { Open, Read, Memory };

// An input that opens and reports a size of 100 bytes but throws at every Read, so the error comes
// up after the open has already succeeded.
class FailingRead : public InputFile {
 public:
  explicit FailingRead(std::string path) : path_(std::move(path)) {}
  std::size_t Read(char*, std::size_t) override {
    throw FileError(FileError::Access::Read, path_, "Lesefehler");
  }
  std::optional<std::uint64_t> Size() const override { return 100; }

 private:
  std::string path_;
};

// The disk, except that chosen inputs meet a fault: those of aheadOnly when opened on
// any thread but the run's, those of always wherever they are opened.
class FaultsAhead : public DiskFileSystem {
 public:
  FaultsAhead(Fault fault, std::set<std::string> aheadOnly, std::set<std::string> always)
      : fault_(fault), aheadOnly_(std::move(aheadOnly)), always_(std::move(always)) {}

  std::unique_ptr<InputFile> OpenForReading(const std::string& path) override {
    const std::string name(FileNameOfPath(path));
    // Compared with the thread that constructed this object, so it must be constructed on the
    // thread that calls Execute.
    const bool ahead = std::this_thread::get_id() != runThread_;
    // Counted before any fault is thrown: a failed open counts too, or WaitingObserver would sit
    // out its whole time limit in the cases where opens fail.
    if (ahead) ++aheadOpens;
    // The plain disk serves a name in neither set, and also a name in aheadOnly once the run's own
    // thread opens it.
    if (always_.count(name) == 0 && (!ahead || aheadOnly_.count(name) == 0)) {
      return DiskFileSystem::OpenForReading(path);
    }
    switch (fault_) {
      case Fault::Open:
        throw InputOpenError(path, "Testfehler");
      case Fault::Memory:
        throw std::bad_alloc();
      case Fault::Read:
        break;
    }
    return std::make_unique<FailingRead>(path);
  }

  // Atomic because threads ahead increment it while the run's thread polls it in WaitingObserver.
  std::atomic<int> aheadOpens{0};

 private:
  const Fault fault_;
  const std::set<std::string> aheadOnly_;
  const std::set<std::string> always_;
  const std::thread::id runThread_ = std::this_thread::get_id();
};

// Holds the run at its first file until the thread ahead has opened every input, so
// that each fault is met there first.
class WaitingObserver : public testing::RecordingObserver {
 public:
  WaitingObserver(std::string path, const FaultsAhead& files, int inputs)
      : RecordingObserver(std::move(path)), files_(files), inputs_(inputs) {}
  // The base records the call first, so at the first file calls holds exactly the ask and this
  // input. At later files it holds more than two entries and the loop is passed over at once.
  void ShowInputName(const std::string& name) override {
    RecordingObserver::ShowInputName(name);
    // The limit keeps a run that opens too few files ahead from hanging; the test then fails at
    // its check of aheadOpens.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (calls.size() == 2 && files_.aheadOpens < inputs_ &&
           std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

 private:
  const FaultsAhead& files_;
  const int inputs_;
};

struct FaultCase {
  const char* name;
  Fault fault;
  std::set<std::string> aheadOnly;
  std::set<std::string> always;
  // What the user is told, "PATH" standing for the failing input's path; empty: nothing.
  std::string message;
  RunOutcome::Status status;
  std::int32_t converted;
};

// With twelve inputs, a fault met only ahead still gives 12 converted. An open that always fails
// costs just its own file, 11, and the run goes on. A read or memory fault at p07.stl ends the run
// after p00 to p06, hence 7.
const FaultCase kCases[] = {
    {"OpenFailsAheadOnly",
     Fault::Open,
     {"p03.stl", "p07.stl"},
     {},
     "",
     RunOutcome::Status::Completed,
     12},
    {"ReadFailsAheadOnly", Fault::Read, {"p03.stl"}, {}, "", RunOutcome::Status::Completed, 12},
    {"MemoryRunsOutAheadOnly",
     Fault::Memory,
     {"p07.stl"},
     {},
     "",
     RunOutcome::Status::Completed,
     12},
    {"OpenFailsAlways",
     Fault::Open,
     {},
     {"p07.stl"},
     "warning Datei PATH kann nicht gelesen werden: Testfehler",
     RunOutcome::Status::Completed,
     11},
    {"ReadFailsAlways",
     Fault::Read,
     {},
     {"p07.stl"},
     "warning Datei PATH kann nicht gelesen werden: Lesefehler",
     RunOutcome::Status::Failed,
     7},
    {"MemoryRunsOutAlways",
     Fault::Memory,
     {},
     {"p07.stl"},
     "warning Nicht genug Arbeitsspeicher: der Lauf wurde abgebrochen, keine Datei wurde geändert",
     RunOutcome::Status::Failed,
     7},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class ReadAhead : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ReadAhead, FaultsMetAheadReachTheRunOnlyWhereItsOwnReadMeetsThem) {
  // hardware_concurrency may return 0 where the count is unknown; the test runs then.
  if (std::thread::hardware_concurrency() == 1) GTEST_SKIP() << "no thread ahead with one CPU";
  const FaultCase& c = GetParam();
  const testing::TempDir dir;
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) {
    char name[16];
    // Two digits give every name a three-character stem, which the substr(0, 3) calls below rely
    // on.
    std::snprintf(name, sizeof name, "p%02d.stl", i);
    names.emplace_back(name);
    WriteFile(dir / name, kOneSolid);
  }
  FaultsAhead files(c.fault, c.aheadOnly, c.always);
  testing::FixedClock clock;
  WaitingObserver observer(dir / "scene.pov", files, 12);
  observer.wantsProgress = false;

  // The same object stands in both places, so opens made through either meet the same faults and
  // the same counter.
  const RunOutcome outcome =
      ConversionRun(RunEnvironment{files, clock, &files}).Execute(dir.path(), names, observer);

  ASSERT_GE(files.aheadOpens, 12) << "every input was to be opened ahead first";
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.converted, c.converted);
  std::vector<std::string> expected{"ask"};
  for (const std::string& name : names) {
    expected.push_back("input " + name);
    // The output is expected even for an input that fails, ahead of its warning.
    expected.push_back("output " + name.substr(0, 3) + ".inc");
    if (c.always.count(name) == 0) continue;
    std::string message = c.message;
    // The memory message has no PATH and is compared as it stands.
    if (const std::size_t at = message.find("PATH"); at != std::string::npos) {
      message.replace(at, 4, dir / name);
    }
    expected.push_back(message);
    // A failed run tells nothing after its warning: for p07.stl that makes 1 + 8 * 2 + 1 = 18
    // calls.
    if (c.status == RunOutcome::Status::Failed) break;
  }
  std::vector<std::string> calls = observer.calls;
  ASSERT_FALSE(calls.empty());
  // Only the kind of the first call is fixed here; its text is left out of the comparison.
  calls[0] = "ask";
  EXPECT_EQ(calls, expected);
  if (c.status == RunOutcome::Status::Failed) {
    EXPECT_EQ(dir.Entries(), names);  // nothing written
    return;
  }
  for (const std::string& name : names) {
    const std::string include = dir / (name.substr(0, 3) + ".inc");
    if (c.always.count(name) != 0) {
      EXPECT_FALSE(std::filesystem::exists(include)) << include;
    } else {
      EXPECT_NE(ReadFile(include).find("SW_Mesh_"), std::string::npos) << include;
    }
  }
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryFault, ReadAhead, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace tesslar
