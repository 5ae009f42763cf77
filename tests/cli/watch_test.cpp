// tesslar-convert --watch on a directory that files are saved into as CAD systems and
// other writers save them. Every wait is for a condition, with a timeout generous enough
// for a busy machine; no duration is asserted.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "converter_process.h"
#include "engine_test_support.h"
#include "tesslar/file_watcher.h"

namespace {

using tesslar::testing::ReadFile;
using tesslar::testing::StlText;
using tesslar::testing::TempDir;
using tesslar::testing::WriteFile;

// The triangles of a plain include file.
long Triangles(const std::string& include) {
  const std::string text = ReadFile(include);
  long count = 0;
  for (std::size_t at = text.find("triangle {"); at != std::string::npos;
       at = text.find("triangle {", at + 1)) {
    ++count;
  }
  return count;
}

// Writes bytes to path through a descriptor of its own, as a writer does: truncating
// (or appending), written, and closed unless the caller keeps it.
int OpenAndWrite(const std::string& path, const std::string& bytes, int flags) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | flags, 0644);
  EXPECT_GE(fd, 0) << path;
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  return fd;
}

// Saves as most CAD systems do: a new file beside, renamed onto the name.
void SaveByRename(const std::string& path, const std::string& bytes) {
  WriteFile(path + ".part", bytes);
  std::filesystem::rename(path + ".part", path);
}

class Watch : public ::testing::Test {
 protected:
  // Starts the converter with --watch and arguments, and waits until it watches.
  void Start(std::vector<std::string> arguments,
             const std::vector<std::string>& environment = {"PATH=/usr/bin:/bin"}) {
    arguments.insert(arguments.begin(), "--watch");
    converter_.emplace(tesslar::cli_testing::StartConverter(arguments, environment, errPath_));
    ASSERT_TRUE(converter_->Started());
    ASSERT_TRUE(WaitFor([&] {
      return Messages().find(" beobachtet, Strg+C beendet\n") != std::string::npos;
    })) << Messages();
  }

  // Ends the converter with signal; how it ended, as waitpid tells.
  int Stop(int signal) { return converter_->Stop(signal); }

  // How the converter ended of itself, as waitpid tells; -1 when it goes on.
  int Ended() {
    const pid_t id = converter_->id();
    const bool ended = WaitFor([&] {
      siginfo_t info{};
      return waitid(P_PID, static_cast<id_t>(id), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
             info.si_pid == id;
    });
    return ended ? converter_->Wait() : -1;
  }

  std::string Messages() const { return ReadFile(errPath_); }

  // The lines of the runs that the watch started.
  std::vector<std::string> RunLines() const {
    static const std::regex runLine(
        R"(tesslar-convert: \d\d:\d\d:\d\d (neu|nicht) konvertiert: .*|.*Lauf abgebrochen.*)");
    std::vector<std::string> lines;
    std::istringstream messages(Messages());
    for (std::string line; std::getline(messages, line);) {
      if (std::regex_match(line, runLine)) lines.push_back(line);
    }
    return lines;
  }

  // Whether condition holds within a generous time, looked at every 10 ms.
  static bool WaitFor(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  bool RunsReach(std::size_t count) const {
    return WaitFor([&] { return RunLines().size() >= count; });
  }

  // The run lines are these, after the program's name and the time (regular
  // expressions).
  void ExpectRuns(const std::vector<std::string>& patterns) const {
    const std::vector<std::string> lines = RunLines();
    ASSERT_EQ(lines.size(), patterns.size()) << Messages();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_TRUE(std::regex_match(
          lines[i], std::regex("tesslar-convert: \\d\\d:\\d\\d:\\d\\d " + patterns[i])))
          << lines[i];
    }
  }

  TempDir dir;
  const std::string input = dir / "a.stl";
  const std::string include = dir / "a.inc";

 private:
  TempDir logs_;  // apart, so that dir holds only the run's files
  const std::string errPath_ = logs_ / "err";
  std::optional<tesslar::testing::ChildProcess> converter_;
};

// The watch is on the name, not on the file: it goes on after the first rename.
TEST_F(Watch, FileReplacedByARenameIsConvertedAgainEachTime) {
  WriteFile(input, StlText({"a"}, 1));
  Start({input});
  EXPECT_EQ(Triangles(include), 1);

  for (const int facets : {3, 5}) {
    SaveByRename(input, StlText({"a"}, facets));
    ASSERT_TRUE(WaitFor([&] { return Triangles(include) == facets; })) << Messages();
  }
  ASSERT_TRUE(RunsReach(2)) << Messages();
  ExpectRuns({R"(neu konvertiert: a\.stl, 3 Dreiecke)", R"(neu konvertiert: a\.stl, 5 Dreiecke)"});
}

// A writer that keeps the file open is waited for, however long it pauses: the include
// never holds the half file, and one run takes the whole.
TEST_F(Watch, WriterHoldingTheFileOpenIsConvertedOnceWhenItCloses) {
  WriteFile(input, StlText({"a"}, 1));
  Start({input});

  const int fd = OpenAndWrite(input, StlText({"a"}, 2), O_TRUNC);
  std::this_thread::sleep_for(tesslar::kWatchQuietTime * 3);
  EXPECT_EQ(RunLines(), std::vector<std::string>{});
  EXPECT_EQ(Triangles(include), 1);
  const std::string rest = StlText({"b"}, 2);
  EXPECT_EQ(write(fd, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  close(fd);

  ASSERT_TRUE(RunsReach(1)) << Messages();
  ExpectRuns({R"(neu konvertiert: a\.stl, 4 Dreiecke)"});
  EXPECT_EQ(Triangles(include), 4);
}

// Cut short by truncate(2), with no open or close: the change settles by the quiet time.
TEST_F(Watch, TruncatedFileIsConverted) {
  const std::string first = StlText({"a"}, 1);
  WriteFile(input, first + StlText({"b"}, 2));
  Start({input});
  EXPECT_EQ(Triangles(include), 3);

  ASSERT_EQ(truncate(input.c_str(), static_cast<off_t>(first.size())), 0);
  ASSERT_TRUE(RunsReach(1)) << Messages();
  ExpectRuns({R"(neu konvertiert: a\.stl, 1 Dreieck)"});
  EXPECT_EQ(Triangles(include), 1);
}

// A writer that closes the file after a part and then pauses longer than the quiet
// time has left a file complete as far as it goes: it is converted so, and again once
// the rest is there.
TEST_F(Watch, WriterClosingBetweenPartsGivesARunForEachPart) {
  WriteFile(input, StlText({"a"}, 1));
  Start({input});

  close(OpenAndWrite(input, StlText({"a"}, 2), O_TRUNC));
  ASSERT_TRUE(RunsReach(1)) << Messages();
  EXPECT_EQ(Triangles(include), 2);
  close(OpenAndWrite(input, StlText({"b"}, 2), O_APPEND));
  ASSERT_TRUE(RunsReach(2)) << Messages();
  EXPECT_EQ(Triangles(include), 4);
  ExpectRuns({R"(neu konvertiert: a\.stl, 2 Dreiecke)", R"(neu konvertiert: a\.stl, 4 Dreiecke)"});
}

// Deleted, a file is told once and the others stay watched; back, it is converted.
TEST_F(Watch, FileDeletedIsToldOnceAndConvertedAgainWhenItIsBack) {
  const std::string other = dir / "b.stl";
  WriteFile(input, StlText({"a"}, 1));
  WriteFile(other, StlText({"b"}, 1));
  Start({input, other});
  const std::string deleted = "a.stl wurde gelöscht; die übrigen Dateien werden weiter beobachtet";

  std::filesystem::remove(input);
  ASSERT_TRUE(WaitFor([&] { return Messages().find(deleted) != std::string::npos; })) << Messages();
  SaveByRename(other, StlText({"b"}, 3));
  ASSERT_TRUE(RunsReach(1)) << Messages();
  EXPECT_EQ(ReadFile(dir / "tesslar_main.pov").find("a.inc"), std::string::npos);

  close(OpenAndWrite(input, StlText({"a"}, 2), O_TRUNC));
  ASSERT_TRUE(RunsReach(2)) << Messages();
  ExpectRuns({R"(neu konvertiert: b\.stl, 3 Dreiecke \(1 von 2 Dateien konvertiert\))",
              R"(neu konvertiert: a\.stl, 5 Dreiecke \(2 Dateien konvertiert\))"});
  EXPECT_NE(ReadFile(dir / "tesslar_main.pov").find("#include \"a.inc\""), std::string::npos);
  const std::string messages = Messages();
  EXPECT_EQ(messages.find(deleted), messages.rfind(deleted)) << messages;
}

// The working directory keeps a deleted directory alive, and the system tells nothing
// of its deletion: the watch of the file named relative to it ends all the same.
TEST_F(Watch, WorkingDirectoryDeletedEndsTheWatch) {
  const std::string parts = dir / "parts";
  std::filesystem::create_directory(parts);
  WriteFile(parts + "/a.stl", StlText({"a"}, 1));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(parts);
  Start({"a.stl"});
  std::filesystem::current_path(before);

  std::filesystem::remove_all(parts);
  const int status = Ended();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status << Messages();
  EXPECT_NE(Messages().find("tesslar-convert: Verzeichnis " + parts +
                            " wird nicht mehr beobachtet: es wurde gelöscht, verschoben oder "
                            "ausgehängt\n"),
            std::string::npos)
      << Messages();
  EXPECT_EQ(Messages().find("wurde gelöscht;"), std::string::npos) << Messages();
}

// A changed file that fails is told as not converted, whatever the run's other files
// gave: an empty solid, a FIFO and a link to a text that is no STL put in its place.
TEST_F(Watch, ChangedFileThatFailsIsToldAsNotConverted) {
  const std::string part = dir / "teil.stl";
  WriteFile(input, StlText({"a"}, 24));
  WriteFile(part, StlText({"t"}, 1));
  WriteFile(dir / "notes.txt", "no STL\n");
  Start({input, part});

  SaveByRename(part, "solid t\nendsolid t\n");
  ASSERT_TRUE(RunsReach(1)) << Messages();
  ASSERT_EQ(mkfifo((part + ".part").c_str(), 0644), 0);
  std::filesystem::rename(part + ".part", part);
  ASSERT_TRUE(RunsReach(2)) << Messages();
  std::filesystem::create_symlink("notes.txt", part + ".part");
  std::filesystem::rename(part + ".part", part);
  ASSERT_TRUE(RunsReach(3)) << Messages();
  ExpectRuns({R"(nicht konvertiert: teil\.stl)", R"(nicht konvertiert: teil\.stl)",
              R"(nicht konvertiert: teil\.stl)"});
}

// Between runs, and with a save waiting to settle, a signal ends the watch as it would
// end the run: by the signal, nothing of the run left behind.
TEST_F(Watch, SignalEndsTheWatchAsTheSignalSays) {
  for (const bool pending : {false, true}) {
    for (const int signal : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::string(pending ? "pending " : "") + strsignal(signal));
      WriteFile(input, StlText({"a"}, 1));
      Start({input});
      if (pending) SaveByRename(input, StlText({"a"}, 2));
      EXPECT_TRUE(tesslar::testing::EndedBySignal(Stop(signal), signal));
      EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.inc", "a.stl", "tesslar_main.pov"}));
    }
  }
}

// The preview is rendered after every run; a signal while POV-Ray renders ends it and
// removes its directory, and the picture of the run before stays.
TEST_F(Watch, PreviewIsRenderedAfterEachRunAndASignalInItEndsPovRay) {
  const std::string bin = dir / "bin";
  const std::string tmp = dir / "tmp";
  std::filesystem::create_directory(bin);
  std::filesystem::create_directory(tmp);
  // The first call draws a picture; the second sleeps, as the process that started.
  WriteFile(bin + "/povray",
            "#!/bin/sh\n"
            "n=$(cat \"$0.calls\" 2>/dev/null || echo 0); echo $((n + 1)) >\"$0.calls\"\n"
            "for a; do case \"$a\" in +O*) out=\"${a#+O}\";; esac; done\n"
            "if [ \"$n\" -eq 0 ]; then printf 'PNG' >\"$out\"; exit 0; fi\n"
            "printf x >preview.pov-state\necho $$ >\"$0.pid.new\"\nmv \"$0.pid.new\" \"$0.pid\"\n"
            "exec sleep 60\n");
  std::filesystem::permissions(bin + "/povray", std::filesystem::perms::owner_all);
  const std::string picture = dir / "a.png";
  WriteFile(input, StlText({"a"}, 1));
  Start({"--preview", picture, input}, {"PATH=" + bin + ":/usr/bin:/bin", "TMPDIR=" + tmp});
  EXPECT_EQ(ReadFile(picture), "PNG");

  SaveByRename(input, StlText({"a"}, 2));
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(bin + "/povray.pid"); })) << Messages();
  EXPECT_TRUE(tesslar::testing::EndedBySignal(Stop(SIGTERM), SIGTERM));
  EXPECT_NE(kill(std::stoi(ReadFile(bin + "/povray.pid")), 0), 0);  // waited for: gone
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp), {}), 0);
  EXPECT_EQ(ReadFile(picture), "PNG");
  EXPECT_EQ(Triangles(include), 2);
}

}  // namespace
