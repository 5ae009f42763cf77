/*
 * Gathers float corners into one store mesh per solid. SolidBegun points corners_ at a new mesh,
 * facets and runs append through it, and SolidEnded clears it; facets outside a solid share a
 * loose mesh.
 */
#include "run/triangle_keeper.h"

#include <array>

#include "facets/float_corners.h"
#include "write/pov_text.h"

namespace tesslar {

void TriangleKeeper::SolidBegun(std::int64_t number, std::string_view) {
  char buffer[kMaxMeshIdentifier];
  StoredMesh& mesh = store_.meshes.emplace_back();
  mesh.identifier = MeshIdentifier(meshNumber_, number, buffer);
  mesh.pigment = sink_.MeshPigment();
  corners_ = &mesh.corners;
  // The next loose facet opens a new mesh, so the store keeps the order of the file.
  looseCorners_ = nullptr;
  // The test keeps the unsigned difference from wrapping: 1000 expected and 400 kept reserve 600,
  // but 1200 kept reserve nothing.
  if (expected_ > kept_) corners_->reserve((expected_ - kept_) * StoredMesh::kFloatsPerTriangle);
}

void TriangleKeeper::SolidEnded() {
  // A reservation beyond twice what was used is memory the view never reads.
  if (corners_->capacity() > 2 * corners_->size()) corners_->shrink_to_fit();
  kept_ += corners_->size() / StoredMesh::kFloatsPerTriangle;
  corners_ = nullptr;
}

void TriangleKeeper::LooseFacetRead(const Facet& facet) {
  if (looseCorners_ == nullptr) {
    StoredMesh& mesh = store_.meshes.emplace_back();
    mesh.loose = true;
    looseCorners_ = &mesh.corners;
  }
  Keep(facet, *looseCorners_);
}

void TriangleKeeper::RunRead(const FacetRun& run) {
  corners_->insert(corners_->end(), run.corners.begin(), run.corners.end());
}

void TriangleKeeper::Keep(const Facet& facet, std::vector<float>& corners) {
  std::array<float, StoredMesh::kFloatsPerTriangle> triangle;
  // A facet that FloatCorners turns down adds nothing, so the size stays a whole number of
  // triangles.
  if (FloatCorners(facet.Values(), triangle)) {
    corners.insert(corners.end(), triangle.begin(), triangle.end());
  }
}

}  // namespace tesslar
