/*
 * Picks the mesh edges worth drawing and writes them as POV-Ray cylinders. DrawnEdges and
 * FoldEdges split the edges by the same angle test, after AgreeingSecond has made the two normals
 * comparable. The cylinders name their radius and texture instead of holding numbers, so the text
 * of EdgeDeclarations has to stand before them in the scene.
 */
#include "write/edge_lines.h"

#include <cmath>
#include <numbers>

#include "base/vector_math.h"
#include "write/pov_text.h"

namespace tesslar {

namespace {

// Whether face faces the viewpoint.
bool Faces(const MeshEdges& edges, std::uint32_t face, const Viewpoint& viewpoint) {
  const Vector3& normal = edges.normals[face];
  if (viewpoint.direction) return Dot(normal, viewpoint.at) > 0;
  // Any corner of the face would do, since all lie in its plane. A face seen exactly edge-on gives
  // 0 and counts as turned away.
  return Dot(normal, Minus(viewpoint.at, edges.corners[edges.faces[face][0]])) > 0;
}

// The normal of the second face along edge, turned round where the two faces run along
// it the same way: they disagree about their outside then.
Vector3 AgreeingSecond(const MeshEdges& edges, const MeshEdge& edge) {
  const Vector3& second = edges.normals[edge.faces[1]];
  return edge.opposite ? second : Vector3{-second[0], -second[1], -second[2]};
}

double LeastCosine(double degrees) { return std::cos(degrees * std::numbers::pi / 180); }

}  // namespace

std::vector<EdgeLine> DrawnEdges(const MeshEdges& edges, double degrees,
                                 const std::optional<Viewpoint>& viewpoint) {
  const double leastCosine = LeastCosine(degrees);
  std::vector<EdgeLine> lines;
  for (const MeshEdge& edge : edges.edges) {
    // Settled first, because the tests below read a second face, which a boundary edge lacks.
    bool drawn = edge.faceCount != 2;
    if (!drawn) {
      // The cosine falls as the angle grows: at 30 degrees the limit is about 0.866, and normals
      // 40 degrees apart give 0.766, so the edge is drawn. Without a viewpoint, an angle exactly
      // at the limit is not.
      drawn = Dot(edges.normals[edge.faces[0]], AgreeingSecond(edges, edge)) < leastCosine;
      if (!drawn && viewpoint) {
        // One face seen and the other not makes a silhouette. Where opposite is false the second
        // answer is inverted, matching the turned normal: seen and unseen then count as agreeing,
        // and nothing is drawn.
        drawn = Faces(edges, edge.faces[0], *viewpoint) !=
                (Faces(edges, edge.faces[1], *viewpoint) == edge.opposite);
      }
    }
    if (drawn) lines.push_back({edges.corners[edge.from], edges.corners[edge.to]});
  }
  return lines;
}

std::vector<FoldEdge> FoldEdges(const MeshEdges& edges, double degrees) {
  const double leastCosine = LeastCosine(degrees);
  std::vector<FoldEdge> folds;
  for (const MeshEdge& edge : edges.edges) {
    if (edge.faceCount != 2) continue;
    const Vector3& first = edges.normals[edge.faces[0]];
    const Vector3 second = AgreeingSecond(edges, edge);
    if (Dot(first, second) < leastCosine) continue;
    // The second normal is stored already turned, so both can be tested against a viewpoint alike.
    folds.push_back({edges.corners[edge.from], edges.corners[edge.to], {first, second}});
  }
  return folds;
}

std::vector<std::string> EdgeDeclarations(double shown, bool upright, double within) {
  const std::string radius(kEdgeRadiusName);
  const std::string texture(kEdgeTextureName);
  return {"// the edges' lines, " + PovNumber(kEdgePixels) + " pixels wide at the picture's size",
          "#declare " + radius + " = " + PovNumber(shown * kEdgePixels / 2, within) +
              (upright ? " / image_height;" : " / image_width;"),
          "#declare " + texture +
              " = texture { pigment { color rgb 0 } finish { ambient 0 diffuse 0 specular 0 } }"};
}

// With no lines, text stays as it was.
void AppendEdgeUnion(std::string& text, const std::vector<EdgeLine>& lines, double within) {
  const std::string radius(kEdgeRadiusName);
  // POV-Ray warns about a union of one object.
  const bool asUnion = lines.size() > 1;
  if (asUnion) text.append("      union {").append(kLineEnd);
  for (const EdgeLine& line : lines) {
    text.append(asUnion ? "        cylinder { " : "      cylinder { ")
        .append(PovVector(line.from[0], line.from[1], line.from[2], within))
        .append(", ")
        .append(PovVector(line.to[0], line.to[1], line.to[2], within))
        .append(", ")
        .append(radius)
        .append(" }")
        .append(kLineEnd);
  }
  if (asUnion) text.append("      }").append(kLineEnd);
}

}  // namespace tesslar
