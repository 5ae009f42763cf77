// Replacing an output keeps what the user set up around it: a symbolic link stays a
// link and the new contents go to the file it names; a file keeps its permission bits.

#include <gtest/gtest.h>

#include <filesystem>

#include "fault_run.h"

namespace tesslar::faults {
namespace {

namespace fs = std::filesystem;

TEST(ReplacedOutput, SymbolicLinkStaysAndItsTargetGetsTheNewContents) {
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
    ASSERT_TRUE(fs::is_symlink(dir / name)) << name;
    EXPECT_EQ(fs::read_symlink(dir / name), fs::path(elsewhere / name)) << name;
    EXPECT_EQ(testing::ReadFile(elsewhere / name), complete.at(name)) << name;
  }
  EXPECT_EQ(elsewhere.Entries(), (std::vector<std::string>{"b.inc", "scene.pov"}));
  EXPECT_EQ(dir.HiddenEntries(), std::vector<std::string>{});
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

}  // namespace
}  // namespace tesslar::faults
