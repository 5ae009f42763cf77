// A run against a scene that another program holds open, as an editor does: the run
// fails, and it leaves the directory as it found it, without hidden files.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ansi_text.h"
#include "engine_test_support.h"
#include "tesslar/conversion_run.h"

namespace tesslar {
namespace {

TEST(HeldOpenScene, RunFailsAndLeavesNoHiddenFileBehind) {
  testing::RunFixture run;
  testing::WriteFile(run.dir / "a.stl", testing::StlText({"a"}, 1));
  testing::WriteFile(run.dir / "scene.pov", "older scene");
  // Reading and writing shared, deleting not: the scene can be neither replaced nor
  // removed while it is held.
  const HANDLE held = CreateFileW(testing::Wide(run.dir / "scene.pov").c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  const RunOutcome outcome = run.Execute({"a.stl"});
  const std::vector<std::string> entries = run.dir.Entries();
  CloseHandle(held);

  EXPECT_EQ(outcome.status, RunOutcome::Status::Failed);
  EXPECT_EQ(entries, (std::vector<std::string>{"a.stl", "scene.pov"}));
  EXPECT_EQ(testing::ReadFile(run.dir / "scene.pov"), "older scene");
}

}  // namespace
}  // namespace tesslar
