#pragma once
// A scene's technical views as numbers, for a front end that draws the assembly itself:
// how far the explosion moves each mesh, which side of each section plane goes, which
// meshes are closed and which of their edges are drawn, and the cut faces' finish. Each
// is the rule the written scene follows.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "tesslar/extents.h"
#include "tesslar/look_facts.h"
#include "tesslar/scene_options.h"
#include "tesslar/scene_record.h"
#include "tesslar/technical_views.h"
#include "tesslar/triangle_store.h"

namespace tesslar {

struct MeshEdges;

// --- Explosion --------------------------------------------------------------------------

// The move of each mesh whose extents are given, in the include files' coordinates:
// away from the centre of them all by factor times its own centre's distance from it.
// Empty when the factor is 0 or fewer than two of the extents hold a point (nothing
// moves); a mesh of empty extents stays.
std::vector<Vector3> ExplosionOffsets(const std::vector<Extents>& meshes, double factor);
// The offsets of record's meshes.
std::vector<Vector3> ExplosionOffsets(const SceneRecord& record, double factor);
// The offsets of the stored meshes, from their corners; loose facets stay.
std::vector<Vector3> ExplosionOffsets(const TriangleStore& triangles, double factor);

// The assembly's extents with every mesh moved by its offset (none: as it stands).
Extents ExplodedExtents(const SceneRecord& record, const std::vector<Vector3>& offsets);

// --- Section ----------------------------------------------------------------------------

// Whether the camera stands on the upper side of the plane (its coordinate there not
// below the plane's value): the section then takes away what lies above the plane, else
// what lies below. With several planes, what lies on the camera's side of every one
// goes. The camera is seen from the mesh, before its explosion's move.
bool CameraAbove(const SectionPlane& plane, const Vector3& camera);

// The finish of the cut faces, as the scene declares it: light orange.
SurfaceFinish CutFinish();

// --- Edges ------------------------------------------------------------------------------

// The angle beyond which a scene with these options draws a crease: the one asked, or
// the drawing look's; none where no edges are drawn.
std::optional<double> DrawnEdgeDegrees(const SceneOptions& options);

// How many pixels wide the edges' lines are in a picture, at look_at.
inline constexpr double kEdgePixels = 1.5;

struct EdgeLine {
  Vector3 from;
  Vector3 to;
};

// An edge between two faces that is no crease: part of the silhouette where the camera
// sees one face from the front and the other from the back. Both normals are of unit
// length and turned so that they agree about the outside.
struct FoldEdge {
  Vector3 from;
  Vector3 to;
  Vector3 normals[2];
};

// The edges of one stored mesh, its corners welded where they stand at the same place:
// measured once, what closedness and the drawn edges are read from.
class SolidEdges {
 public:
  explicit SolidEdges(const StoredMesh& mesh);
  ~SolidEdges();
  SolidEdges(const SolidEdges&) = delete;
  SolidEdges& operator=(const SolidEdges&) = delete;

  // Every edge shared by exactly two faces that run along it in opposite directions.
  bool Closed() const;
  // The creases beyond degrees, the open boundaries and the edges of more than two faces.
  std::vector<EdgeLine> Drawn(double degrees) const;
  // The edges of two faces that Drawn leaves out, for the silhouette seen from anywhere.
  std::vector<FoldEdge> Folds(double degrees) const;

 private:
  std::unique_ptr<MeshEdges> edges_;
};

}  // namespace tesslar
