// The extents a run collects for each mesh and for the assembly, from text and binary
// files.

#include <gtest/gtest.h>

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

class RunExtents : public ::testing::Test, protected testing::RunFixture {
 protected:
  RunOutcome Execute(const std::vector<std::string>& names, bool collect = true) {
    RunSettings options;
    options.collectExtents = collect;
    return RunFixture::Execute(names, options);
  }
};

// One facet of three vertex lines, each given as its three words.
std::string Facet(const std::string& a, const std::string& b, const std::string& c) {
  return "  outer loop\r\n    vertex " + a + "\r\n    vertex " + b + "\r\n    vertex " + c +
         "\r\n  endloop\r\n";
}

TEST_F(RunExtents, TextCoordinatesInEveryFormPerMeshAndForTheAssembly) {
  WriteFile(dir / "a.stl",
            Facet("900 900 900", "0 0 0", "1 1 1") +  // before any solid: in no mesh
                "solid first\r\n" +
                Facet("+1.5e+001 -.5 2.", "-2.5E-1 +.75 -3e0",
                      "1 1 1e") +                             // POV-Ray reads "1e" as 1
                Facet("500 500 500", "nan 0 0", "0 0 0") +    // left out: no extents either
                Facet("500 500 500", "1e999 0 0", "0 0 0") +  // no finite number: left out
                "endsolid\r\n" +
                Facet("-900 -900 -900", "0 0 0", "1 1 1") +  // after its end
                "solid second\r\n" + Facet("1 2 3", "1 2 2", "1 1 3") + "endsolid\r\n");
  WriteFile(dir / "b.stl", "solid b\n" + Facet("0 0 0", "100 -7 8", "0 0 8") + "endsolid b\n");

  const RunOutcome outcome = Execute({"a.stl", "b.stl"});

  ASSERT_EQ(outcome.status, RunOutcome::Status::Completed);
  ASSERT_EQ(outcome.scene.meshes.size(), 3u);
  EXPECT_EQ(outcome.scene.meshes[0].identifier, "SW_Mesh_1");
  EXPECT_EQ(outcome.scene.meshes[0].extents, Box({-0.25, -0.5, -3.0}, {15.0, 1.0, 2.0}));
  EXPECT_EQ(outcome.scene.meshes[1].identifier, "SW_Mesh_1_2");
  EXPECT_EQ(outcome.scene.meshes[1].extents, Box({1, 1, 2}, {1, 2, 3}));
  EXPECT_EQ(outcome.scene.meshes[2].identifier, "SW_Mesh_2");
  EXPECT_EQ(outcome.scene.meshes[2].extents, Box({0, -7, 0}, {100, 0, 8}));
  EXPECT_EQ(outcome.scene.AssemblyExtents(), Box({-0.25, -7, -3}, {100, 2, 8}));
  EXPECT_EQ(outcome.scene.includeDirectory, dir.path());
  EXPECT_EQ(outcome.scene.path, dir / "scene.pov");
}

TEST_F(RunExtents, NotCollectedUnlessAsked) {
  WriteFile(dir / "b.stl", "solid b\r\n" + Facet("1 2 3", "4 5 6", "7 8 0") + "endsolid b\r\n");
  // Without the wish no mesh is recorded either: the scene's memory stays bounded.
  const RunOutcome outcome = Execute({"b.stl"}, false);
  EXPECT_EQ(outcome.status, RunOutcome::Status::Completed);
  EXPECT_TRUE(outcome.scene.meshes.empty());
  EXPECT_EQ(outcome.scene.path, dir / "scene.pov");
}

// Three binary facets, the second with a coordinate that is no number.
std::string ThreeBinaryFacets() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  return testing::BinaryStl("", {{0.5f, 0, 0, 0, 0.25f, 0, 0, 0, -0.125f},
                                 {1000, 1000, 1000, nan, 0, 0, 0, 0, 0},
                                 {-0.5f, 0, 0, 0, 2, 0, 0, 0, 0.04f}});
}

TEST_F(RunExtents, BinaryFacetsGiveTheirFloatsAndDroppedFacetsNothing) {
  WriteFile(dir / "c.stl", ThreeBinaryFacets());
  const RunOutcome outcome = Execute({"c.stl"});
  ASSERT_EQ(outcome.scene.meshes.size(), 1u);
  EXPECT_EQ(outcome.scene.meshes[0].extents,
            Box({-0.5, 0, -0.125}, {0.5, 2, static_cast<double>(0.04f)}));
}

TEST_F(RunExtents, IndexedFormGivesTheSameExtents) {
  // The corners of an indexed facet are numbers already: no text to read back.
  WriteFile(dir / "a.stl", Facet("900 900 900", "0 0 0", "1 1 1") + "solid first\r\n" +
                               Facet("+1.5e+001 -.5 2.", "-2.5E-1 +.75 -3e0", "1 1 1e") +
                               Facet("500 500 500", "nan 0 0", "0 0 0") + "endsolid\r\n" +
                               "solid second\r\n" + Facet("1 2 3", "-0 2 3", "1 2 4") +
                               "endsolid\r\n");
  WriteFile(dir / "c.stl", ThreeBinaryFacets());
  const RunOutcome plain = Execute({"a.stl", "c.stl"});
  RunSettings settings;
  settings.collectExtents = true;
  settings.output.mesh2 = true;
  const RunOutcome indexed = RunFixture::Execute({"a.stl", "c.stl"}, settings);
  ASSERT_EQ(plain.scene.meshes.size(), 3u);
  ASSERT_EQ(indexed.scene.meshes.size(), plain.scene.meshes.size());
  for (std::size_t i = 0; i < plain.scene.meshes.size(); ++i) {
    EXPECT_EQ(indexed.scene.meshes[i].extents, plain.scene.meshes[i].extents) << i;
  }
}

}  // namespace
}  // namespace tesslar
