// Replacing an output never writes outside the run's files: a symbolic link in an
// output's place is replaced by the new file and what it named stays as it was, and a
// link to an input of the run is refused. A replaced file keeps its permission bits.

#include <gtest/gtest.h>

#include <filesystem>

#include "fault_run.h"

namespace tesslar::faults {
namespace {

namespace fs = std::filesystem;

TEST(ReplacedOutput, SymbolicLinkIsReplacedAndWhatItNamedStaysAsItWas) {
  const RunDirectory dir(1);
  const testing::TempDir elsewhere;
  RecordingObserver clean(dir / "scene.pov");
  ASSERT_EQ(dir.Convert(DiskFileSystem::Instance(), clean).status, RunOutcome::Status::Completed);
  const auto complete = dir.ReadOutputs();

  for (const std::string name : {"b.inc", "scene.pov"}) {
    fs::remove(dir / name);
    testing::WriteFile(elsewhere / name, RunDirectory::OlderContent(name));
    fs::create_symlink(elsewhere / name, dir / name);
  }
  RecordingObserver observer(dir / "scene.pov");
  ASSERT_EQ(dir.Convert(DiskFileSystem::Instance(), observer).status,
            RunOutcome::Status::Completed);

  for (const std::string name : {"b.inc", "scene.pov"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / name))) << name;
    EXPECT_EQ(testing::ReadFile(dir / name), complete.at(name)) << name;
    EXPECT_EQ(testing::ReadFile(elsewhere / name), RunDirectory::OlderContent(name)) << name;
  }
  EXPECT_EQ(elsewhere.Entries(), (std::vector<std::string>{"b.inc", "scene.pov"}));
  EXPECT_EQ(dir.HiddenEntries(), std::vector<std::string>{});
}

TEST(ReplacedOutput, OutputThatIsALinkToAnInputIsRefusedAndTheInputKept) {
  const RunDirectory dir(1);
  const std::string b = testing::ReadFile(dir / "b.stl");
  fs::create_symlink("b.stl", dir / "a.inc");
  RecordingObserver observer(dir / "scene.pov");
  const RunOutcome outcome = dir.Convert(DiskFileSystem::Instance(), observer);

  EXPECT_EQ(observer.Messages(),
            std::vector<std::string>{"info Datei " + (dir / "a.stl") +
                                     " übersprungen: die Ausgabedatei " + (dir / "a.inc") +
                                     " ist eine der ausgewählten Dateien"});
  EXPECT_EQ(outcome.skipped, 1);
  EXPECT_EQ(testing::ReadFile(dir / "b.stl"), b);
  EXPECT_TRUE(fs::is_symlink(dir / "a.inc"));
  EXPECT_NE(testing::ReadFile(dir / "b.inc").find("#declare SW_Mesh_1 "), std::string::npos);
}

TEST(ReplacedOutput, KeepsThePermissionBitsOfTheOlderFile) {
  const RunDirectory dir(1);
  RecordingObserver clean(dir / "scene.pov");
  ASSERT_EQ(dir.Convert(DiskFileSystem::Instance(), clean).status, RunOutcome::Status::Completed);
  const auto complete = dir.ReadOutputs();
  dir.WriteOlderOutputs();
  // Modes no umask would give a new file.
  const fs::perms includeMode = fs::perms::owner_read | fs::perms::owner_write |
                                fs::perms::others_read | fs::perms::group_exec;
  const fs::perms sceneMode = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(dir / "b.inc", includeMode);
  fs::permissions(dir / "scene.pov", sceneMode);

  RecordingObserver observer(dir / "scene.pov");
  ASSERT_EQ(dir.Convert(DiskFileSystem::Instance(), observer).status,
            RunOutcome::Status::Completed);

  EXPECT_EQ(fs::status(dir / "b.inc").permissions(), includeMode);
  EXPECT_EQ(fs::status(dir / "scene.pov").permissions(), sceneMode);
  EXPECT_EQ(dir.ReadOutputs(), complete);
}

// A file no one may write is not replaced behind its back, whoever runs the program
// (root too): the run stops as at any write error and changes no file.
TEST(ReplacedOutput, WriteProtectedTargetIsRefusedLikeAWriteError) {
  for (const std::string name : {"b.inc", "scene.pov"}) {
    const RunDirectory dir(1);
    dir.WriteOlderOutputs();
    fs::permissions(dir / name,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    RecordingObserver observer(dir / "scene.pov");
    EXPECT_EQ(dir.Convert(DiskFileSystem::Instance(), observer).status, RunOutcome::Status::Failed);
    EXPECT_EQ(
        observer.Messages(),
        std::vector<std::string>{
            "warning " + CannotWriteMessage(dir / name, "die Zugriffsrechte reichen nicht aus")});
    dir.ExpectOlderOutputsOnly();
  }
}

// Made write-protected after the run looked at it: the run looks again before it
// replaces anything, and stops as for a target protected before it began.
TEST(ReplacedOutput, TargetWriteProtectedDuringTheRunIsRefusedAtTheCommit) {
  class ProtectingObserver : public RecordingObserver {
   public:
    ProtectingObserver(std::string scene, std::string protect)
        : RecordingObserver(std::move(scene)), protect_(std::move(protect)) {}
    void ShowInputName(const std::string& name) override {
      RecordingObserver::ShowInputName(name);
      if (name == "c.stl") {
        fs::permissions(protect_,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      }
    }

   private:
    std::string protect_;
  };
  for (const std::string name : {"b.inc", "scene.pov"}) {
    const RunDirectory dir(1);
    dir.WriteOlderOutputs();
    ProtectingObserver observer(dir / "scene.pov", dir / name);
    EXPECT_EQ(dir.Convert(DiskFileSystem::Instance(), observer).status, RunOutcome::Status::Failed);
    EXPECT_EQ(
        observer.Messages(),
        std::vector<std::string>{
            "warning " + CannotWriteMessage(dir / name, "die Zugriffsrechte reichen nicht aus")});
    dir.ExpectOlderOutputsOnly();
  }
}

TEST(ReplacedOutput, SetIdBitsAreNotHandedOn) {
  const RunDirectory dir(1);
  dir.WriteOlderOutputs();
  const fs::perms rwxr_xr_x = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(dir / "b.inc", rwxr_xr_x | fs::perms::set_uid | fs::perms::set_gid);
  RecordingObserver observer(dir / "scene.pov");
  ASSERT_EQ(dir.Convert(DiskFileSystem::Instance(), observer).status,
            RunOutcome::Status::Completed);
  EXPECT_EQ(fs::status(dir / "b.inc").permissions(), rwxr_xr_x);
}

}  // namespace
}  // namespace tesslar::faults
