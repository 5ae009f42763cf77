// The edges of a stored mesh as a front end reads them: closedness and the drawn edges,
// from the one welding that the written scene measures them by.

#include "tesslar/technical_facts.h"
#include "write/edge_lines.h"
#include "write/mesh_edges.h"

namespace tesslar {

SolidEdges::SolidEdges(const StoredMesh& mesh)
    : edges_(std::make_unique<MeshEdges>(EdgesOf(mesh))) {}

SolidEdges::~SolidEdges() = default;

bool SolidEdges::Closed() const { return IsClosed(*edges_); }

std::vector<EdgeLine> SolidEdges::Drawn(double degrees) const {
  return DrawnEdges(*edges_, degrees, std::nullopt);
}

std::vector<FoldEdge> SolidEdges::Folds(double degrees) const {
  return FoldEdges(*edges_, degrees);
}

}  // namespace tesslar
