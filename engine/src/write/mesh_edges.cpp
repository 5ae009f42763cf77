/*
 * Welds a mesh's triangle corners into shared ones and finds which faces meet at each edge.
 * EdgesOf records three half-edges for each face it keeps, sorts them so that those of one edge
 * stand together, and folds each such group into one MeshEdge. IsClosed then needs only the face
 * counts and direction flags gathered there.
 */
#include "write/mesh_edges.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <tuple>
#include <unordered_map>

#include "base/vector_math.h"

namespace tesslar {

namespace {

// A corner's place as the bits of its three floats; 0 and -0 are one place.
struct Place {
  std::array<std::uint32_t, 3> bits;
  bool operator==(const Place&) const = default;
};

struct PlaceHash {
  std::size_t operator()(const Place& place) const {
    std::uint64_t hash = 1469598103934665603ULL;
    for (const std::uint32_t word : place.bits) hash = (hash ^ word) * 1099511628211ULL;
    return static_cast<std::size_t>(hash);
  }
};

Place PlaceOf(const float* xyz) {
  Place place{};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    // Adding 0 turns -0 into 0, so both give the same bits.
    place.bits[axis] = std::bit_cast<std::uint32_t>(xyz[axis] + 0.0f);
  }
  return place;
}

// One side of a face along an edge.
struct HalfEdge {
  std::uint32_t low, high;  // the edge's corners
  std::uint32_t face;
  bool upwards;  // the face runs from low to high
};

}  // namespace

MeshEdges EdgesOf(const StoredMesh& mesh) {
  MeshEdges result;
  std::unordered_map<Place, std::uint32_t, PlaceHash> welded;
  const auto cornerOf = [&](const float* xyz) {
    // The number offered is the next free index; a place already known keeps its first one.
    const auto [at, added] =
        welded.try_emplace(PlaceOf(xyz), static_cast<std::uint32_t>(result.corners.size()));
    if (added) result.corners.push_back({xyz[0], xyz[1], xyz[2]});
    return at->second;
  };
  std::vector<HalfEdge> halves;
  for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
    const float* corners = &mesh.corners[t * StoredMesh::kFloatsPerTriangle];
    const std::array<std::uint32_t, 3> face = {cornerOf(corners), cornerOf(corners + 3),
                                               cornerOf(corners + 6)};
    // The corners stay in the list even so, and face numbers no longer match triangle numbers from
    // here on.
    if (face[0] == face[1] || face[1] == face[2] || face[2] == face[0]) continue;
    const Vector3& a = result.corners[face[0]];
    const Vector3 normal =
        Cross(Minus(result.corners[face[1]], a), Minus(result.corners[face[2]], a));
    const double length = Length(normal);
    const auto number = static_cast<std::uint32_t>(result.faces.size());
    result.faces.push_back(face);
    // Three distinct places on one line span no area: the face stays, with a zero normal instead
    // of a division by zero.
    result.normals.push_back(
        length > 0 ? Vector3{normal[0] / length, normal[1] / length, normal[2] / length}
                   : Vector3{0, 0, 0});
    for (std::size_t k = 0; k < 3; ++k) {
      const std::uint32_t from = face[k], to = face[(k + 1) % 3];
      // Face 5, 2, 7 gives 2-5 downwards, 2-7 upwards and 5-7 downwards.
      halves.push_back({std::min(from, to), std::max(from, to), number, from < to});
    }
  }
  // The face as last key makes the order within an edge definite, so the two lowest-numbered faces
  // come first.
  std::sort(halves.begin(), halves.end(), [](const HalfEdge& x, const HalfEdge& y) {
    return std::tie(x.low, x.high, x.face) < std::tie(y.low, y.high, y.face);
  });
  for (std::size_t i = 0; i < halves.size();) {
    std::size_t end = i;
    while (end < halves.size() && halves[end].low == halves[i].low &&
           halves[end].high == halves[i].high) {
      ++end;
    }
    MeshEdge edge;
    edge.from = halves[i].low;
    edge.to = halves[i].high;
    edge.faceCount = static_cast<std::uint32_t>(end - i);
    edge.faces[0] = halves[i].face;
    // An edge with a single face names it twice; faceCount tells the cases apart.
    edge.faces[1] = end - i > 1 ? halves[i + 1].face : halves[i].face;
    edge.opposite = end - i > 1 && halves[i].upwards != halves[i + 1].upwards;
    result.edges.push_back(edge);
    i = end;
  }
  return result;
}

bool IsClosed(const MeshEdges& edges) {
  // all_of holds for an empty list, so a mesh without faces must be caught first.
  if (edges.faces.empty()) return false;
  return std::all_of(edges.edges.begin(), edges.edges.end(),
                     [](const MeshEdge& edge) { return edge.faceCount == 2 && edge.opposite; });
}

}  // namespace tesslar
