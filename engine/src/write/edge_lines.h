#pragma once
// The edges of a solid drawn as dark lines: thin cylinders along the creases whose
// faces meet at more than the angle asked, along the open boundaries and, seen from
// one place, along the silhouette. Being part of the scene, a line behind the part
// stays hidden as the part's faces are.

#include <optional>
#include <string>
#include <vector>

#include "tesslar/extents.h"
#include "tesslar/technical_facts.h"
#include "write/mesh_edges.h"

namespace tesslar {

// The radius of the lines, declared in the scene from the picture's width.
inline constexpr std::string_view kEdgeRadiusName = "Tesslar_Edge_Radius";
inline constexpr std::string_view kEdgeTextureName = "Tesslar_Kante";

// Where the silhouette is seen from, in the mesh's coordinates: a point for a camera
// with perspective, a direction towards the camera for an orthographic one.
struct Viewpoint {
  Vector3 at{};
  bool direction = false;
};

// The edges of the mesh to draw: creases beyond degrees, boundaries, edges of more
// than two faces and, seen from viewpoint when given, the silhouette.
std::vector<EdgeLine> DrawnEdges(const MeshEdges& edges, double degrees,
                                 const std::optional<Viewpoint>& viewpoint);

// The edges of two faces that DrawnEdges leaves out without a viewpoint: the silhouette
// is drawn from them, wherever it is seen from.
std::vector<FoldEdge> FoldEdges(const MeshEdges& edges, double degrees);

// The declarations of the lines' radius and texture: the radius spans kEdgePixels of
// the picture, given what it shows at look_at across its width (or, upright, its
// height) in the include files' coordinates.
std::vector<std::string> EdgeDeclarations(double shown, bool upright, double within);

// The lines as one object's body: a union of cylinders of the declared radius (a
// single cylinder alone).
void AppendEdgeUnion(std::string& text, const std::vector<EdgeLine>& lines, double within);

}  // namespace tesslar
