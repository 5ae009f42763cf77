// What a run killed outright left behind is removed by the next run, and told once:
// Tesslar's own hidden files and render directories of a process that is gone, and
// nothing else (a live process's, one held open, one of another name or kind).

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "fault_run.h"

namespace tesslar::faults {
namespace {

namespace fs = std::filesystem;

// The id of a process that has ended and been reaped.
pid_t GoneProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// A run of the three files that removes what killed runs left, as the converter's runs do.
RunOutcome ConvertRemovingLeftovers(const RunDirectory& dir, RunObserver& observer) {
  RunSettings settings;
  settings.removeLeftovers = true;
  const testing::FixedClock clock;
  return ConversionRun(RunEnvironment{DiskFileSystem::Instance(), clock}, settings)
      .Execute(dir.path(), RunDirectory::kInputs, observer);
}

class TemporaryDirectoryIs {
 public:
  explicit TemporaryDirectoryIs(const std::string& path) {
    if (const char* const before = std::getenv("TMPDIR")) before_ = before;
    setenv("TMPDIR", path.c_str(), 1);
  }
  ~TemporaryDirectoryIs() {
    if (before_.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", before_.c_str(), 1);
    }
  }

 private:
  std::string before_;
};

TEST(Leftovers, OfAProcessThatIsGoneAreRemovedByTheNextRunAndToldOnce) {
  const RunDirectory dir(1);
  const testing::TempDir tmp;
  const testing::TempDir elsewhere;
  const TemporaryDirectoryIs temporary(tmp.path());
  const std::string gone = std::to_string(GoneProcess());
  const std::string live = std::to_string(getppid());
  const std::string own = std::to_string(getpid());

  // Left by the killed run: a named temporary file, an older file kept aside (a link to
  // a file elsewhere), a render directory with its link to the scene's directory.
  testing::WriteFile(dir / (".tesslar-" + gone + "-3.tmp"), "half");
  testing::WriteFile(elsewhere / "scene.pov", "kept");
  fs::create_symlink(elsewhere / "scene.pov", dir / (".tesslar-" + gone + "-4.old"));
  const std::string render = tmp / ("tesslar-turntable-" + gone + "-12345");
  fs::create_directory(render);
  testing::WriteFile(render + "/frame01.png", "PNG");
  fs::create_directory_symlink(elsewhere.path(), render + "/includes");
  // Not to be taken: a live process's, this one's, one held open, another name, another
  // kind, a render directory an orphaned POV-Ray still works in.
  const std::vector<std::string> kept = {
      ".tesslar-" + live + "-5.tmp", ".tesslar-" + own + "-6.tmp", ".tesslar-" + gone + "-7.tmp",
      ".tesslar-" + gone + "-8.txt", ".tesslar-x-9.tmp"};
  for (const std::string& name : kept) testing::WriteFile(dir / name, "other");
  fs::create_directory(dir / (".tesslar-" + gone + "-10.tmp"));
  const int holding = open((dir / kept[2]).c_str(), O_RDONLY);
  ASSERT_GE(holding, 0);
  const std::string rendering = tmp / ("tesslar-render-" + gone + "-6789");
  fs::create_directory(rendering);
  const int inRender = open(rendering.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(inRender, 0);
  fs::create_directory(tmp / ("tesslar-preview-" + live + "-1"));
  fs::create_directory(tmp / "tesslar-preview-123");

  RecordingObserver observer(dir / "scene.pov");
  ASSERT_EQ(ConvertRemovingLeftovers(dir, observer).status, RunOutcome::Status::Completed);
  EXPECT_EQ(observer.Messages(),
            std::vector<std::string>{"info Entfernt, was abgebrochene Läufe hinterlassen haben: "
                                     "2 temporäre Dateien, 1 temporäres Verzeichnis"});
  std::vector<std::string> hidden = kept;
  hidden.push_back(".tesslar-" + gone + "-10.tmp");
  std::sort(hidden.begin(), hidden.end());
  EXPECT_EQ(dir.HiddenEntries(), hidden);
  EXPECT_EQ(testing::ReadFile(elsewhere / "scene.pov"), "kept");
  std::vector<std::string> inTmp = {"tesslar-preview-" + live + "-1", "tesslar-preview-123",
                                    "tesslar-render-" + gone + "-6789"};
  std::sort(inTmp.begin(), inTmp.end());
  EXPECT_EQ(tmp.Entries(), inTmp);

  RecordingObserver again(dir / "scene.pov");
  ASSERT_EQ(ConvertRemovingLeftovers(dir, again).status, RunOutcome::Status::Completed);
  EXPECT_EQ(again.Messages(), std::vector<std::string>{});
  close(holding);
  close(inRender);
}

}  // namespace
}  // namespace tesslar::faults
