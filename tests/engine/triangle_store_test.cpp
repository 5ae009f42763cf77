#include "tesslar/triangle_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.h"
#include "tesslar/conversion_run.h"

namespace tesslar {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// Takes the corners as text, so that a test can choose the notation, such as 4.5e+000, or a number
// too large for a double, such as 1e999.
std::string TextFacet(const std::string& a, const std::string& b, const std::string& c) {
  return "  facet normal 0 0 1\r\n    outer loop\r\n      vertex " + a + "\r\n      vertex " + b +
         "\r\n      vertex " + c + "\r\n    endloop\r\n  endfacet\r\n";
}

class KeptTriangles : public ::testing::Test, protected testing::RunFixture {
 protected:
  void SetUp() override {
    // Two solids, a facet between them that belongs to none, and one whose corner lies
    // beyond the range of a double; then a binary file.
    WriteFile(dir / "a.stl", "solid one\r\n" + TextFacet("1 2 3", "4.5e+000 5 6", "-7 8 9.25") +
                                 TextFacet("0 0 0", "1 0 0", "0 1 0") + "endsolid one\r\n" +
                                 TextFacet("10 20 30", "11 20 30", "10 21 30") + "solid two\r\n" +
                                 TextFacet("1e999 0 0", "1 0 0", "0 1 0") +
                                 TextFacet("0.1 0.2 0.3", "2 2 2", "3 3 3") + "endsolid two\r\n");
    WriteFile(dir / "b.stl", testing::BinaryStl("binary", {{0.5f, 1, 1, 2, 2, 2, 3, 3, 3.5f}}));
  }
  // missing.stl is never written, so each run meets an input it cannot open between two good ones.
  // Colours are on so that the meshes' pigments can be told apart.
  RunOutcome Run(bool keep) {
    RunSettings settings;
    settings.output.colors = true;
    settings.keepTriangles = keep;
    return Execute({"a.stl", "missing.stl", "b.stl"}, settings);
  }
};

TEST_F(KeptTriangles, EveryMeshOfTheSceneWithItsColourAndCornersAsRead) {
  const RunOutcome outcome = Run(true);
  // Ends the test here on null, since the next line reads through the pointer.
  ASSERT_NE(outcome.triangles, nullptr);
  const std::vector<StoredMesh>& meshes = outcome.triangles->meshes;
  // An ASSERT as well, because the checks below index up to meshes[3].
  ASSERT_EQ(meshes.size(), 4u);

  EXPECT_EQ(meshes[0].identifier, "SW_Mesh_1");
  EXPECT_EQ(meshes[0].pigment, 0u);
  EXPECT_FALSE(meshes[0].loose);
  // Nine floats to a triangle, three corners of x, y and z: 18 numbers for the two facets of solid
  // one.
  EXPECT_EQ(meshes[0].corners,
            (std::vector<float>{1, 2, 3, 4.5f, 5, 6, -7, 8, 9.25f, 0, 0, 0, 1, 0, 0, 0, 1, 0}));

  EXPECT_TRUE(meshes[1].loose);
  EXPECT_EQ(meshes[1].identifier, "");
  EXPECT_EQ(meshes[1].corners, (std::vector<float>{10, 20, 30, 11, 20, 30, 10, 21, 30}));

  // The corner POV-Ray reads as infinite has no place in the view.
  EXPECT_EQ(meshes[2].identifier, "SW_Mesh_1_2");
  EXPECT_EQ(meshes[2].pigment, 1u);
  EXPECT_EQ(meshes[2].corners, (std::vector<float>{0.1f, 0.2f, 0.3f, 2, 2, 2, 3, 3, 3}));

  // The missing file takes no mesh number, and the scene's third mesh its third colour.
  EXPECT_EQ(meshes[3].identifier, "SW_Mesh_2");
  EXPECT_EQ(meshes[3].pigment, 2u);
  EXPECT_EQ(meshes[3].corners, (std::vector<float>{0.5f, 1, 1, 2, 2, 2, 3, 3, 3.5f}));
  // Two triangles in solid one, one loose, one left of solid two and one from the binary file.
  EXPECT_EQ(outcome.triangles->TriangleCount(), 5u);
  EXPECT_NE(ReadFile(dir / "scene.pov").find("    object { // SW_Mesh_2\r\n"), std::string::npos);
}

TEST_F(KeptTriangles, KeepingChangesNoOutputAndIsOffByDefault) {
  const RunOutcome kept = Run(true);
  // Read before the second run, which writes to the same names in the same directory.
  const std::vector<std::string> outputs = {ReadFile(dir / "scene.pov"), ReadFile(dir / "a.inc"),
                                            ReadFile(dir / "b.inc")};
  observer.calls.clear();
  const RunOutcome plain = Run(false);
  EXPECT_EQ(plain.triangles, nullptr);
  EXPECT_EQ(outputs, (std::vector<std::string>{ReadFile(dir / "scene.pov"), ReadFile(dir / "a.inc"),
                                               ReadFile(dir / "b.inc")}));
  EXPECT_EQ(kept.converted, plain.converted);
  EXPECT_EQ(kept.faulty, plain.faulty);
}

// The corners of a large part are reserved for the triangles its size tells, so that
// they are not copied as they grow; a small solid before it gives back what it leaves.
TEST_F(KeptTriangles, HoldLittleMoreMemoryThanTheirCorners) {
  std::string large;
  for (int i = 0; i < 2000; ++i) {
    const std::string z = std::to_string(i);
    large += TextFacet("0 0 " + z, "1 0 " + z, "0 1 " + z);
  }
  WriteFile(dir / "c.stl", "solid small\r\n" + TextFacet("0 0 0", "1 0 0", "0 1 0") +
                               "endsolid small\r\nsolid large\r\n" + large + "endsolid large\r\n");
  WriteFile(dir / "d.stl", testing::BinaryStl("", std::vector<testing::BinaryFacet>(
                                                      3000, {0, 0, 0, 1, 0, 0, 0, 1, 0})));
  RunSettings settings;
  settings.keepTriangles = true;
  const RunOutcome outcome = Execute({"c.stl", "d.stl"}, settings);
  ASSERT_NE(outcome.triangles, nullptr);
  const std::vector<StoredMesh>& meshes = outcome.triangles->meshes;
  ASSERT_EQ(meshes.size(), 3u);
  EXPECT_EQ(meshes[0].TriangleCount(), 1u);
  EXPECT_LE(meshes[0].corners.capacity(), 2 * meshes[0].corners.size());
  EXPECT_EQ(meshes[1].TriangleCount(), 2000u);
  EXPECT_LE(meshes[1].corners.capacity(), 2 * meshes[1].corners.size());
  // A binary file tells its triangles exactly.
  EXPECT_EQ(meshes[2].corners.capacity(), meshes[2].corners.size());
}

}  // namespace
}  // namespace tesslar
