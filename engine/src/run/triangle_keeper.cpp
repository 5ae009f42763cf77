/*
 * Copies facets as floats into the run's store, one mesh for each solid and one for each stretch
 * of loose facets between solids. SolidBegun must come before a solid's facets, as it sets where
 * they go.
 */
#include "run/triangle_keeper.h"

#include <array>
#include <cmath>

#include "write/pov_text.h"

namespace tesslar {

void TriangleKeeper::SolidBegun(std::int64_t number, std::string_view) {
  char buffer[kMaxMeshIdentifier];
  StoredMesh& mesh = store_.meshes.emplace_back();
  mesh.identifier = MeshIdentifier(meshNumber_, number, buffer);
  mesh.pigment = sink_.MeshPigment();
  corners_ = &mesh.corners;
  // The next loose facet opens a new mesh behind this solid, which keeps the store in reading
  // order.
  looseCorners_ = nullptr;
}

void TriangleKeeper::LooseFacetRead(const Facet& facet) {
  if (looseCorners_ == nullptr) {
    StoredMesh& mesh = store_.meshes.emplace_back();
    mesh.loose = true;
    looseCorners_ = &mesh.corners;
  }
  Keep(facet, *looseCorners_);
}

// Gathers the triangle aside first, so that a bad corner drops it whole.
void TriangleKeeper::Keep(const Facet& facet, std::vector<float>& corners) {
  const std::array<double, 9>& values = facet.Values();
  std::array<float, StoredMesh::kFloatsPerTriangle> triangle;
  for (std::size_t i = 0; i < triangle.size(); ++i) {
    triangle[i] = static_cast<float>(values[i]);
    // A corner beyond the range of a double, or of a float, has no place to draw it at.
    if (!std::isfinite(triangle[i])) return;
  }
  corners.insert(corners.end(), triangle.begin(), triangle.end());
}

}  // namespace tesslar
