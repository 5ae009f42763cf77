// The extents a run collects for each mesh and for the assembly, from text and binary
// files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "tesslar/conversion_run.h"

namespace tesslar {
namespace {

using testing::WriteFile;

Extents Box(Vector3 min, Vector3 max) { return Extents{min, max}; }

}  // namespace

void PrintTo(const Extents& e, std::ostream* os) {
  *os << "<" << e.min[0] << ", " << e.min[1] << ", " << e.min[2] << "> to <" << e.max[0] << ", "
      << e.max[1] << ", " << e.max[2] << ">";
}

namespace {

class RunExtents : public ::testing::Test {
 protected:
  RunOutcome Execute(const std::vector<std::string>& names, bool collect = true) {
    RunSettings options;
    options.collectExtents = collect;
    observer.scenePath = dir / "scene.pov";
    return ConversionRun(test.environment, options).Execute(dir.path(), names, observer);
  }

  testing::TempDir dir;
  testing::TestEnvironment test;
  testing::RecordingObserver observer;
};

TEST_F(RunExtents, TextCoordinatesInEveryFormPerMeshAndForTheAssembly) {
  WriteFile(dir / "a.stl",
            "outer loop\r\nvertex 900 900 900\r\nendloop\r\n"  // before any solid: no mesh
            "solid first\r\nouter loop\r\n"
            "  vertex +1.5e+001 -.5 2.\r\n"
            "vertex -2.5E-1 +.75 -3e0\r\n"
            "vertex 1 nan 1e999\r\n"  // words that are no finite number leave their axis
            "endloop\r\nendsolid\r\n"
            "vertex -900 -900 -900\r\n"  // after endsolid: outside the mesh
            "solid second\n");           // LF only: the rest of the file is this one line
  WriteFile(dir / "b2.stl", "solid b2\r\nvertex 0 0 0\r\nvertex 100 -7 8\r\nendsolid b2\r\n");

  const RunOutcome outcome = Execute({"a.stl", "b2.stl"});

  ASSERT_EQ(outcome.status, RunOutcome::Status::Completed);
  ASSERT_EQ(outcome.scene.meshes.size(), 3u);
  EXPECT_EQ(outcome.scene.meshes[0].identifier, "SW_Mesh_1");
  EXPECT_EQ(outcome.scene.meshes[0].extents, Box({-0.25, -0.5, -3.0}, {15.0, 0.75, 2.0}));
  // A solid with no vertex has no extents, and takes no part in the assembly's.
  EXPECT_EQ(outcome.scene.meshes[1].identifier, "SW_Mesh_1_2");
  EXPECT_TRUE(outcome.scene.meshes[1].extents.Empty());
  EXPECT_EQ(outcome.scene.meshes[2].extents, Box({0, -7, 0}, {100, 0, 8}));
  EXPECT_EQ(outcome.scene.AssemblyExtents(), Box({-0.25, -7, -3}, {100, 0.75, 8}));
  EXPECT_EQ(outcome.scene.includeDirectory, dir.path());
  EXPECT_EQ(outcome.scene.path, dir / "scene.pov");
}

TEST_F(RunExtents, NotCollectedUnlessAsked) {
  WriteFile(dir / "b.stl", "solid b\r\nvertex 1 2 3\r\nendsolid b\r\n");
  const RunOutcome outcome = Execute({"b.stl"}, false);
  ASSERT_EQ(outcome.scene.meshes.size(), 1u);
  EXPECT_TRUE(outcome.scene.meshes[0].extents.Empty());
  EXPECT_EQ(outcome.scene.meshes[0].includePath, dir / "b.inc");
}

// A binary STL file with the facets given as nine floats each.
std::string BinaryStl(const std::vector<std::array<float, 9>>& facets) {
  std::string bytes(80, ' ');
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put32(static_cast<std::uint32_t>(facets.size()));
  for (const auto& facet : facets) {
    for (int i = 0; i < 3; ++i) put32(0);
    for (const float v : facet) {
      std::uint32_t bits;
      std::memcpy(&bits, &v, 4);
      put32(bits);
    }
    bytes.append(2, '\0');  // attribute bytes
  }
  return bytes;
}

TEST_F(RunExtents, BinaryFacetsGiveTheirFloatsAndDroppedFacetsNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  WriteFile(dir / "c.stl", BinaryStl({{0.5f, 0, 0, 0, 0.25f, 0, 0, 0, -0.125f},
                                      {1000, 1000, 1000, nan, 0, 0, 0, 0, 0},
                                      {-0.5f, 0, 0, 0, 2, 0, 0, 0, 0.04f}}));
  const RunOutcome outcome = Execute({"c.stl"});
  ASSERT_EQ(outcome.scene.meshes.size(), 1u);
  EXPECT_EQ(outcome.scene.meshes[0].extents,
            Box({-0.5, 0, -0.125}, {0.5, 2, static_cast<double>(0.04f)}));
}

}  // namespace
}  // namespace tesslar
