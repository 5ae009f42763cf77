// The materials include beside the scene as the user left it: a file the run may not
// write is kept, a link is neither followed for writing nor replaced, and what POV-Ray
// cannot read is told, one case each.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "fault_run.h"

namespace tesslar::faults {
namespace {

namespace fs = std::filesystem;

// One state of the include and what the run must say about it. The text in fault also decides the
// expected outcome: empty means an info message and readable materials, anything else a warning
// and materialsUnreadable.
struct MaterialsCase {
  const char* name;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
  // raw bytes of the struct.
  friend void PrintTo(const MaterialsCase& c, std::ostream* os) { *os << c.name; }
  // Puts the include's state at path; elsewhere is a directory outside the run.
  std::function<void(const std::string& path, const std::string& elsewhere)> leave;
  std::string fault;  // after "Die Materialdatei PATH "; empty: kept as it is
};

class MaterialsAsLeft : public ::testing::TestWithParam<MaterialsCase> {};

// Puts the state in place, takes a snapshot of it, runs a whole conversion and compares the
// snapshot with what is there afterwards.
TEST_P(MaterialsAsLeft, IsKeptOrToldAndNothingIsWrittenThroughIt) {
  const MaterialsCase& c = GetParam();
  const RunDirectory dir(1);
  const testing::TempDir elsewhere;
  const std::string path = dir / "tesslar_materials.inc";
  // Comes before both snapshots, so whatever the case itself creates in elsewhere, such as m.inc,
  // counts as already there.
  c.leave(path, elsewhere.path());
  // symlink_status looks at the link itself. Following it would report a link leading nowhere as
  // not found, and would not notice a link replaced by a regular file.
  const fs::file_status before = fs::symlink_status(path);
  const std::vector<std::string> elsewhereBefore = elsewhere.Entries();

  RunSettings settings;
  settings.scene.fitCamera = true;
  settings.scene.material = Material::Steel;
  const testing::FixedClock clock;
  RecordingObserver observer(dir / "scene.pov");
  const RunOutcome outcome =
      ConversionRun(RunEnvironment{DiskFileSystem::Instance(), clock}, settings)
          .Execute(dir.path(), RunDirectory::kInputs, observer);

  // Even an include that POV-Ray cannot read does not fail the run: all three inputs are
  // converted, and only the flag and the warning tell of it.
  ASSERT_EQ(outcome.status, RunOutcome::Status::Completed);
  EXPECT_EQ(outcome.converted, 3);
  EXPECT_EQ(outcome.materialsUnreadable, !c.fault.empty());
  // The whole list is compared, so a second message, or an info where a warning is due, fails the
  // case too.
  EXPECT_EQ(
      observer.Messages(),
      std::vector<std::string>{
          c.fault.empty() ? "info Die Materialdatei " + path +
                                " bleibt, wie sie ist; gelöscht, wird sie beim nächsten Lauf neu "
                                "geschrieben"
                          : "warning Die Materialdatei " + path + " " + c.fault +
                                ": POV-Ray kann die Materialien der Szene nicht lesen"});
  const fs::file_status after = fs::symlink_status(path);
  EXPECT_EQ(after.type(), before.type());
  EXPECT_EQ(after.permissions(), before.permissions());
  // A write through the link leading nowhere would create gone.inc, and one into the linked
  // directory would add an entry; either would change this list.
  EXPECT_EQ(elsewhere.Entries(), elsewhereBefore);
  // This check follows links, so LinkToAFileElsewhere also shows that the content of m.inc is
  // unchanged, which a list of names cannot tell. Directories, the fifo and the link leading
  // nowhere are passed over; reading a fifo without a writer would block.
  if (fs::is_regular_file(path)) {
    EXPECT_EQ(testing::ReadFile(path), "// mine\r\n");
  }
  EXPECT_EQ(dir.HiddenEntries(), std::vector<std::string>{});
}

// The content must stay the same text the test compares with after the run.
void Mine(const std::string& path) { testing::WriteFile(path, "// mine\r\n"); }

// The first two cases leave a readable file, directly or through a link, and expect it to be kept;
// the other five expect a warning.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialsAsLeft,
    ::testing::Values(MaterialsCase{"ReadOnly",
                                    [](const std::string& path, const std::string&) {
                                      Mine(path);
                                      // The bits are taken away after writing, since an ordinary
                                      // user could not write the file afterwards.
                                      fs::permissions(path, fs::perms::owner_read |
                                                                fs::perms::group_read |
                                                                fs::perms::others_read);
                                    },
                                    ""},
                      MaterialsCase{"LinkToAFileElsewhere",
                                    [](const std::string& path, const std::string& elsewhere) {
                                      Mine(elsewhere + "/m.inc");
                                      fs::create_symlink(elsewhere + "/m.inc", path);
                                    },
                                    ""},
                      MaterialsCase{"LinkLeadingNowhere",
                                    [](const std::string& path, const std::string& elsewhere) {
                                      // The target is never created, so the link exists while what
                                      // it names does not.
                                      fs::create_symlink(elsewhere + "/gone.inc", path);
                                    },
                                    "ist eine Verknüpfung ins Leere"},
                      MaterialsCase{"Directory",
                                    [](const std::string& path, const std::string&) {
                                      fs::create_directory(path);
                                    },
                                    "ist keine gewöhnliche Datei"},
                      MaterialsCase{"LinkToADirectory",
                                    [](const std::string& path, const std::string& elsewhere) {
                                      // Gets the same message as a real directory, but here the
                                      // entry must still be a link after the run.
                                      fs::create_directory_symlink(elsewhere, path);
                                    },
                                    "ist keine gewöhnliche Datei"},
                      MaterialsCase{"Fifo",
                                    [](const std::string& path, const std::string&) {
                                      // A plain open of a fifo for reading waits for a writer, so
                                      // a run that opened the include without looking at its type
                                      // would hang here.
                                      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
                                    },
                                    "ist keine gewöhnliche Datei"},
                      // No one may read it, whoever runs the program (root too).
                      MaterialsCase{"Unreadable",
                                    [](const std::string& path, const std::string&) {
                                      Mine(path);
                                      fs::permissions(path, fs::perms::owner_write);
                                    },
                                    "ist nicht lesbar (die Zugriffsrechte reichen nicht aus)"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace tesslar::faults
