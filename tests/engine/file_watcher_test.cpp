// When news of watched files has settled, played from scripts, and the system's watch
// on real files.

#include "tesslar/file_watcher.h"

#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace {

using tesslar::FileChanges;
using tesslar::FileVersion;
using tesslar::FileWatcher;
using tesslar::SettledChanges;
using Milliseconds = std::chrono::milliseconds;

constexpr Milliseconds kQuiet(300);

FileVersion Version(std::uint64_t size, std::int64_t time, std::uint64_t inode = 1) {
  return {.exists = true,
          .regular = true,
          .device = 1,
          .inode = inode,
          .size = size,
          .modified = time,
          .changed = time};
}
const FileVersion kMissing{};

// One answer of the watcher: the versions and writers it leaves, and the files it names
// (none: the time passes).
struct Step {
  std::vector<std::size_t> news;
  std::vector<std::pair<std::size_t, FileVersion>> versions = {};
  std::vector<std::pair<std::size_t, bool>> writing = {};
  // For news: whether the settler is to run its timer while waiting for it (none: either).
  std::optional<bool> timer = std::nullopt;
};

Step Time(std::vector<std::pair<std::size_t, FileVersion>> versions = {}) {
  return {.news = {}, .versions = std::move(versions)};
}

struct EndOfScript {};

// Plays steps, one a Wait, and checks the timer each is waited for with.
class ScriptedWatcher : public FileWatcher {
 public:
  ScriptedWatcher(std::vector<FileVersion> versions)
      : versions_(std::move(versions)), writing_(versions_.size(), false) {}

  void Play(std::vector<Step> steps) {
    steps_ = std::move(steps);
    next_ = 0;
  }
  bool Played() const { return next_ == steps_.size(); }

  std::vector<std::size_t> Wait(std::optional<Milliseconds> timeout) override {
    if (next_ == steps_.size()) throw EndOfScript();
    const Step& step = steps_[next_];
    if (step.news.empty()) {
      // Time passes only for a settler that waits for it.
      EXPECT_EQ(timeout, std::optional<Milliseconds>(kQuiet)) << "step " << next_;
    } else if (step.timer) {
      EXPECT_EQ(timeout.has_value(), *step.timer) << "step " << next_;
    }
    ++next_;
    for (const auto& [file, version] : step.versions) versions_[file] = version;
    for (const auto& [file, writing] : step.writing) writing_[file] = writing;
    return step.news;
  }
  FileVersion Look(std::size_t file) const override { return versions_[file]; }
  bool BeingWritten(std::size_t file) const override { return writing_[file]; }

 private:
  std::vector<FileVersion> versions_;
  std::vector<bool> writing_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

// The steps up to one report, and the report.
struct Round {
  std::vector<Step> steps;
  std::vector<std::size_t> changed;
  std::vector<std::size_t> deleted = {};
};

struct SettleCase {
  const char* name;
  std::vector<FileVersion> start;
  std::vector<Round> rounds;
  friend void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.name; }
};

class Settling : public ::testing::TestWithParam<SettleCase> {};

TEST_P(Settling, ReportsEachChangeOnceItIsQuiet) {
  const SettleCase& c = GetParam();
  ScriptedWatcher watcher(c.start);
  SettledChanges changes(watcher, c.start.size(), kQuiet);
  for (std::size_t round = 0; round < c.rounds.size(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<Step> steps = c.rounds[round].steps;
    // Nothing waits to settle at the start of a round: no timer then.
    steps.front().timer = false;
    watcher.Play(steps);
    FileChanges got;
    try {
      got = changes.Next();
    } catch (const EndOfScript&) {
      FAIL() << "no report after the last step";
    }
    EXPECT_TRUE(watcher.Played()) << "reported before the last step";
    EXPECT_EQ(got.changed, c.rounds[round].changed);
    EXPECT_EQ(got.deleted, c.rounds[round].deleted);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, Settling,
    ::testing::Values(
        SettleCase{"ReplacedByARename",
                   {Version(10, 1)},
                   {{{{.news = {0}, .versions = {{0, Version(12, 2, 2)}}}, Time()}, {0}}}},
        // News during the quiet time starts it anew.
        SettleCase{"NewsRestartsTheQuietTime",
                   {Version(10, 1)},
                   {{{{.news = {0}, .versions = {{0, Version(5, 2)}}},
                      {.news = {0}, .versions = {{0, Version(9, 3)}}, .timer = true},
                      Time()},
                     {0}}}},
        // A writer the system does not tell of: the size moves across the quiet time.
        SettleCase{
            "GrowingWithoutNewsIsNotQuiet",
            {Version(10, 1)},
            {{{{.news = {0}, .versions = {{0, Version(5, 2)}}}, Time({{0, Version(9, 3)}}), Time()},
              {0}}}},
        // However long the writer pauses, no timer runs until it has closed the file.
        SettleCase{"WriterHoldingTheFileOpen",
                   {Version(10, 1)},
                   {{{{.news = {0}, .versions = {{0, Version(5, 2)}}, .writing = {{0, true}}},
                      {.news = {0}, .versions = {{0, Version(9, 3)}}, .timer = false},
                      {.news = {0}, .writing = {{0, false}}, .timer = false},
                      Time()},
                     {0}}}},
        SettleCase{"EmptyFileWaitsForItsContents",
                   {Version(10, 1)},
                   {{{{.news = {0}, .versions = {{0, Version(0, 2)}}},
                      {.news = {0}, .versions = {{0, Version(30, 3)}}, .timer = false},
                      Time()},
                     {0}}}},
        // A FIFO (or a directory) put in its place is no file about to be written.
        SettleCase{
            "EmptyFifoSettles",
            {Version(10, 1)},
            {{{{.news = {0}, .versions = {{0, FileVersion{.exists = true, .inode = 2}}}}, Time()},
              {0}}}},
        SettleCase{"DeletedAndCreatedAgainWithinTheQuietTime",
                   {Version(10, 1)},
                   {{{{.news = {0}, .versions = {{0, kMissing}}},
                      {.news = {0}, .versions = {{0, Version(10, 2, 2)}}},
                      Time()},
                     {0}}}},
        // Told once; news of the missing file is no change; back, it is one.
        SettleCase{"DeletedForGoodIsToldOnceAndTheReturnIsAChange",
                   {Version(10, 1)},
                   {{{{.news = {0}, .versions = {{0, kMissing}}}, Time()}, {}, {0}},
                    {{{.news = {0}},
                      Time(),
                      {.news = {0}, .versions = {{0, Version(10, 5, 3)}}, .timer = false},
                      Time()},
                     {0}}}},
        SettleCase{"NewsWithoutANewVersionIsNoChange",
                   {Version(10, 1), Version(20, 1, 2)},
                   {{{{.news = {0, 1}},
                      Time(),
                      {.news = {1}, .versions = {{1, Version(21, 2, 2)}}, .timer = false},
                      Time()},
                     {1}}}},
        // The run converts every file: none is read while another is being written.
        SettleCase{"FileBeingWrittenHoldsBackTheOthers",
                   {Version(10, 1), Version(20, 1, 2)},
                   {{{{.news = {0}, .versions = {{0, Version(11, 2)}}},
                      {.news = {1}, .versions = {{1, Version(4, 2, 2)}}, .writing = {{1, true}}},
                      {.news = {1}, .versions = {{1, Version(40, 3, 2)}}, .timer = false},
                      {.news = {1}, .writing = {{1, false}}, .timer = false},
                      Time()},
                     {0, 1}}}},
        SettleCase{"MissingAtTheStartIsAChangeOnceThere",
                   {kMissing},
                   {{{{.news = {0}, .versions = {{0, Version(10, 2)}}}, Time()}, {0}}}}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- the system's watch on real files ----------------------------------------------

using tesslar::testing::TempDir;
using tesslar::testing::WriteFile;

TEST(FilesPolled, ChangeIsSeenAtTheNextLook) {
  TempDir dir;
  WriteFile(dir / "a.stl", "solid a\n");
  const auto watcher = tesslar::PollFiles({dir / "a.stl", dir / "b.stl"}, Milliseconds(10));
  WriteFile(dir / "b.stl", "solid b\n");
  EXPECT_EQ(watcher->Wait(std::nullopt), std::vector<std::size_t>{1});
  EXPECT_TRUE(watcher->Look(1).exists);
  std::filesystem::remove(dir / "a.stl");
  EXPECT_EQ(watcher->Wait(std::nullopt), std::vector<std::size_t>{0});
  EXPECT_FALSE(watcher->Look(0).exists);
}

#ifdef __linux__
TEST(FilesWatched, RenameWriteAndDeleteOfTheNamesAreTold) {
  TempDir dir;
  WriteFile(dir / "a.stl", "solid a\n");
  const auto watcher = tesslar::WatchFiles({dir / "a.stl", dir / "b.stl"});

  // The other names of the directory (the run's own outputs among them) are no news.
  WriteFile(dir / "a.inc", "mesh\n");
  std::filesystem::rename(dir / "a.inc", dir / "c.inc");
  EXPECT_EQ(watcher->Wait(Milliseconds(50)), std::vector<std::size_t>{});

  WriteFile(dir / ".a.stl.new", "solid a2\n");
  std::filesystem::rename(dir / ".a.stl.new", dir / "a.stl");
  EXPECT_EQ(watcher->Wait(std::nullopt), std::vector<std::size_t>{0});
  EXPECT_EQ(watcher->Look(0).size, 9u);

  // Open and written, b is being written until its writer closes it.
  std::FILE* const b = std::fopen((dir / "b.stl").c_str(), "wb");
  ASSERT_NE(b, nullptr);
  std::fputs("solid b\n", b);
  std::fflush(b);
  EXPECT_EQ(watcher->Wait(std::nullopt), std::vector<std::size_t>{1});
  EXPECT_TRUE(watcher->BeingWritten(1));
  EXPECT_FALSE(watcher->BeingWritten(0));
  std::fclose(b);
  EXPECT_EQ(watcher->Wait(std::nullopt), std::vector<std::size_t>{1});
  EXPECT_FALSE(watcher->BeingWritten(1));

  std::filesystem::remove(dir / "a.stl");
  EXPECT_EQ(watcher->Wait(std::nullopt), std::vector<std::size_t>{0});
  EXPECT_FALSE(watcher->Look(0).exists);
}

TEST(FilesWatched, DirectoryGoneEndsTheWatch) {
  TempDir dir;
  std::filesystem::create_directory(dir / "parts");
  const auto watcher = tesslar::WatchFiles({dir / "parts/a.stl"});
  std::filesystem::remove(dir / "parts");
  try {
    watcher->Wait(std::nullopt);
    FAIL() << "the watch went on";
  } catch (const tesslar::WatchError& error) {
    EXPECT_EQ(std::string(error.what()), "Verzeichnis " + (dir / "parts") +
                                             " wird nicht mehr beobachtet: es wurde gelöscht, "
                                             "verschoben oder ausgehängt");
  }
}

// A writer holds the file only between an open the watch saw and its close: a truncate,
// or a writer that opened the file before the watch began, is no writer to wait for;
// a reader's open and close leave a writer as it is.
TEST(FilesWatched, ChangeWithoutAnOpenSeenIsNoWriterToWaitFor) {
  TempDir dir;
  WriteFile(dir / "a.stl", "solid a\nendsolid a\n");
  const int before = open((dir / "a.stl").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(before, 0);
  const auto watcher = tesslar::WatchFiles({dir / "a.stl"});

  ASSERT_EQ(truncate((dir / "a.stl").c_str(), 8), 0);
  EXPECT_EQ(watcher->Wait(std::nullopt), std::vector<std::size_t>{0});
  EXPECT_FALSE(watcher->BeingWritten(0));
  ASSERT_EQ(write(before, "x", 1), 1);
  EXPECT_EQ(watcher->Wait(std::nullopt), std::vector<std::size_t>{0});
  EXPECT_FALSE(watcher->BeingWritten(0));
  close(before);
  EXPECT_EQ(watcher->Wait(std::nullopt), std::vector<std::size_t>{0});

  const int writer = open((dir / "a.stl").c_str(), O_WRONLY | O_APPEND);
  ASSERT_EQ(write(writer, "y", 1), 1);
  EXPECT_EQ(watcher->Wait(std::nullopt), std::vector<std::size_t>{0});
  EXPECT_TRUE(watcher->BeingWritten(0));
  close(open((dir / "a.stl").c_str(), O_RDONLY));
  EXPECT_EQ(watcher->Wait(std::chrono::milliseconds(50)), std::vector<std::size_t>{});
  EXPECT_TRUE(watcher->BeingWritten(0));
  close(writer);
  EXPECT_EQ(watcher->Wait(std::nullopt), std::vector<std::size_t>{0});
  EXPECT_FALSE(watcher->BeingWritten(0));
}

// Gone in ways the system does not tell of: deleted while a process holds it (as its
// working directory), and moved with the directory above it. The next look at a file
// ends the watch as a deleted directory does.
TEST(FilesWatched, DirectoryThatIsNoLongerWhereItWasEndsTheWatchAtTheNextLook) {
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "deleted while held" : "moved above");
    TempDir dir;
    std::filesystem::create_directories(dir / "x/parts");
    WriteFile(dir / "x/parts/a.stl", "solid a\n");
    const auto watcher = tesslar::WatchFiles({dir / "x/parts/a.stl"});
    const int hold = open((dir / "x/parts").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(hold, 0);
    if (held) {
      std::filesystem::remove_all(dir / "x");
    } else {
      std::filesystem::rename(dir / "x", dir / "y");
      WriteFile(dir / "y/parts/a.stl", "solid a2\n");
    }
    try {
      EXPECT_EQ(watcher->Wait(std::nullopt), std::vector<std::size_t>{0});
      watcher->Look(0);
      ADD_FAILURE() << "the watch went on";
    } catch (const tesslar::WatchError& error) {
      EXPECT_EQ(std::string(error.what()), "Verzeichnis " + (dir / "x/parts") +
                                               " wird nicht mehr beobachtet: es wurde gelöscht, "
                                               "verschoben oder ausgehängt");
    }
    close(hold);
  }
}

TEST(FilesWatched, DirectoryThatCannotBeWatchedIsNamed) {
  TempDir dir;
  try {
    tesslar::WatchFiles({dir / "gone/a.stl"});
    FAIL() << "a watch on nothing";
  } catch (const tesslar::WatchError& error) {
    EXPECT_EQ(std::string(error.what())
                  .rfind("Verzeichnis " + (dir / "gone") + " kann nicht beobachtet werden: ", 0),
              0u);
  }
}
#endif

}  // namespace
