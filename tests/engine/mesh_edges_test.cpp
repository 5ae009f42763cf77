#include "write/mesh_edges.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tesslar/technical_facts.h"
#include "write/edge_lines.h"

namespace tesslar {
namespace {

// The twelve triangles of the unit cube, each face's two running the same way round.
StoredMesh Cube() {
  static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  StoredMesh mesh;
  const auto corner = [&](int i) {
    for (const int bit : {1, 2, 4}) mesh.corners.push_back((i & bit) != 0 ? 1.0f : 0.0f);
  };
  for (const auto& face : kFaces) {
    for (const std::array<int, 3>& triangle :
         {std::array{face[0], face[1], face[2]}, std::array{face[0], face[2], face[3]}}) {
      for (const int i : triangle) corner(i);
    }
  }
  return mesh;
}

// The triangle at index with its first two corners swapped: it runs the other way.
StoredMesh Flipped(StoredMesh mesh, std::size_t index) {
  float* at = &mesh.corners[index * StoredMesh::kFloatsPerTriangle];
  for (int k = 0; k < 3; ++k) std::swap(at[k], at[3 + k]);
  return mesh;
}

TEST(MeshEdges, ClosedOnlyWhenEveryEdgeHasTwoFacesRunningOppositeWays) {
  const StoredMesh cube = Cube();
  StoredMesh open = cube;
  open.corners.resize(open.corners.size() - StoredMesh::kFloatsPerTriangle);
  StoredMesh doubled = cube;  // a face twice: its edges have three or four faces
  doubled.corners.insert(doubled.corners.end(), cube.corners.begin(), cube.corners.begin() + 9);
  StoredMesh withSliver = cube;  // a triangle of one point closes nothing and opens nothing
  withSliver.corners.insert(withSliver.corners.end(), 9, 0.5f);
  StoredMesh negativeZero = cube;  // -0 and 0 are one place
  for (float& value : negativeZero.corners) value = value == 0 ? -0.0f : value;
  struct Case {
    const char* name;
    StoredMesh mesh;
    bool closed;
  };
  for (const Case& c :
       {Case{"cube", cube, true}, Case{"open", open, false},
        Case{"flipped face", Flipped(cube, 3), false}, Case{"doubled face", doubled, false},
        Case{"with a sliver", withSliver, true}, Case{"negative zeros", negativeZero, true},
        Case{"empty", StoredMesh{}, false}}) {
    EXPECT_EQ(IsClosed(EdgesOf(c.mesh)), c.closed) << c.name;
  }
  const MeshEdges edges = EdgesOf(cube);
  EXPECT_EQ(edges.corners.size(), 8u);
  EXPECT_EQ(edges.edges.size(), 18u);  // twelve sides and six diagonals
}

TEST(DrawnEdges, CreasesBoundariesAndTheSilhouette) {
  const MeshEdges cube = EdgesOf(Cube());
  // The twelve sides meet at 90 degrees, the diagonals at 0: drawn below 90 only.
  EXPECT_EQ(DrawnEdges(cube, 30, std::nullopt).size(), 12u);
  EXPECT_EQ(DrawnEdges(cube, 89, std::nullopt).size(), 12u);
  EXPECT_EQ(DrawnEdges(cube, 91, std::nullopt).size(), 0u);
  // A face that runs the wrong way does not make its diagonal a crease.
  EXPECT_EQ(DrawnEdges(EdgesOf(Flipped(Cube(), 0)), 30, std::nullopt).size(), 12u);

  // A flat square of two triangles: its four sides are open boundaries.
  StoredMesh square;
  square.corners = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
  EXPECT_EQ(DrawnEdges(EdgesOf(square), 30, std::nullopt).size(), 4u);

  // A shallow tent, two faces meeting at 20 degrees: no crease at 30, but seen from
  // where one face shows its front and the other its back, the ridge is the outline.
  StoredMesh tent;
  const float rise = 0.0882f;  // half a unit times tan(10 degrees)
  // The ridge from <0.5, 0, rise> to <0.5, 1, rise>, the eaves at x 0 and 1.
  tent.corners = {0, 0.5f, 0, 0.5f, 0, rise, 0.5f, 1, rise,
                  1, 0.5f, 0, 0.5f, 1, rise, 0.5f, 0, rise};
  const MeshEdges ridge = EdgesOf(tent);
  const auto inner = [](const std::vector<EdgeLine>& lines) {
    int count = 0;
    for (const EdgeLine& line : lines) count += line.from[0] == 0.5 && line.to[0] == 0.5 ? 1 : 0;
    return count;
  };
  EXPECT_EQ(inner(DrawnEdges(ridge, 30, std::nullopt)), 0);
  EXPECT_EQ(inner(DrawnEdges(ridge, 30, Viewpoint{{0, 0, 1}, true})), 0);  // both fronts
  EXPECT_EQ(inner(DrawnEdges(ridge, 30, Viewpoint{{1, 0, 0.05}, true})), 1);
  EXPECT_EQ(inner(DrawnEdges(ridge, 30, Viewpoint{{10, 0.5, 0.5}, false})), 1);
}

// An octahedron, whose faces meet at about 109 degrees: their normals at about 71.
StoredMesh Octahedron() {
  const std::array<std::array<float, 3>, 6> tips = {
      {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
  StoredMesh mesh;
  for (const int x : {0, 1}) {
    for (const int y : {2, 3}) {
      for (const int z : {4, 5}) {
        // Each face outwards: flipped where an odd number of its tips point down an axis.
        const bool flipped = ((x + y + z) % 2) == 0;
        for (const int tip : flipped ? std::array{x, z, y} : std::array{x, y, z}) {
          for (const float v : tips[static_cast<std::size_t>(tip)]) mesh.corners.push_back(v);
        }
      }
    }
  }
  return mesh;
}

// What a front end draws from anywhere: the lines without a viewpoint, and of the folds
// those whose two faces disagree about facing the camera. Seen from any place or way,
// that is exactly what the scene draws from there.
TEST(SolidEdges, FoldsFacingApartFromAViewpointAreTheSceneSilhouette) {
  const StoredMesh mesh = Octahedron();
  const MeshEdges edges = EdgesOf(mesh);
  const SolidEdges solid(mesh);
  EXPECT_TRUE(solid.Closed());
  ASSERT_EQ(solid.Folds(80).size(), 12u);  // no crease at 80 degrees: every edge folds
  EXPECT_TRUE(solid.Drawn(80).empty());
  EXPECT_EQ(solid.Drawn(60).size(), 12u);
  EXPECT_TRUE(solid.Folds(60).empty());
  for (const Viewpoint& viewpoint : {Viewpoint{{3, 1, 0.5}, false}, Viewpoint{{1, 2, 3}, true},
                                     Viewpoint{{0.2, -4, 1}, false}}) {
    std::size_t facingApart = 0;
    for (const FoldEdge& fold : solid.Folds(80)) {
      bool faces[2];
      for (int k = 0; k < 2; ++k) {
        const Vector3& n = fold.normals[k];
        const Vector3 to = viewpoint.direction
                               ? viewpoint.at
                               : Vector3{viewpoint.at[0] - (fold.from[0] + fold.to[0]) / 2,
                                         viewpoint.at[1] - (fold.from[1] + fold.to[1]) / 2,
                                         viewpoint.at[2] - (fold.from[2] + fold.to[2]) / 2};
        faces[k] = n[0] * to[0] + n[1] * to[1] + n[2] * to[2] > 0;
      }
      facingApart += faces[0] != faces[1] ? 1U : 0U;
    }
    const std::size_t drawn = DrawnEdges(edges, 80, viewpoint).size();
    EXPECT_GT(drawn, 0u);
    EXPECT_EQ(facingApart, drawn);
  }
  // Two faces running the same way along an edge: their normals turned to agree.
  const SolidEdges flipped(Flipped(Octahedron(), 0));
  EXPECT_FALSE(flipped.Closed());
  EXPECT_EQ(flipped.Folds(80).size(), 12u);
}

}  // namespace
}  // namespace tesslar
