/*
 * Builds the POV-Ray entries of meshes that are cut, exploded or drawn with edges. The constructor
 * settles the offsets, the framed extents and the edge angle; SeeFrom then takes the camera back
 * to the include files' coordinates, on which WriteDeclarations and AppendEntry rely. Cuts, edges
 * and moves are all written in those coordinates, before scale and turn apply.
 */
#include "write/technical_entries.h"

#include <cmath>
#include <numbers>

#include "base/vector_math.h"
#include "tesslar/technical_facts.h"
#include "write/camera_fit.h"
#include "write/edge_lines.h"
#include "write/mesh_edges.h"
#include "write/pov_text.h"
#include "write/section_planes.h"

namespace tesslar {

namespace {

// The placed coordinates taken back to the include files': the turn from Z-up undone
// (rotate -90*x took <x, y, z> to <x, z, -y>), then the scale.
Vector3 Unturned(const Vector3& placed, const SceneOptions& options) {
  // Placed <1, 3, -2> comes back as <1, 2, 3>.
  return options.zUp ? Vector3{placed[0], -placed[2], placed[1]} : placed;
}

Vector3 Unplaced(const Vector3& placed, const SceneOptions& options) {
  Vector3 raw = Unturned(placed, options);
  if (options.scale) {
    for (double& coordinate : raw) coordinate /= *options.scale;
  }
  return raw;
}

}  // namespace

// An angle given explicitly wins over the drawing look's default; no value means that no edges are
// drawn.
std::optional<double> DrawnEdgeDegrees(const SceneOptions& options) {
  if (options.technical.edgeDegrees) return options.technical.edgeDegrees;
  if (options.look == SceneLook::Drawing) return kDefaultEdgeDegrees;
  return std::nullopt;
}

// Leaves the flags as they are when no triangles were kept. Otherwise a loose mesh, or one without
// stored triangles, is marked open.
void MarkClosedMeshes(SceneRecord& record) {
  if (!record.triangles) return;
  std::unordered_map<std::string_view, const StoredMesh*> stored;
  for (const StoredMesh& mesh : record.triangles->meshes) {
    if (!mesh.loose) stored.emplace(mesh.identifier, &mesh);
  }
  for (SceneMesh& mesh : record.meshes) {
    const auto found = stored.find(mesh.identifier);
    mesh.closed = found != stored.end() && IsClosed(EdgesOf(*found->second));
  }
}

// Holds references to record and options, and stored_ points into the record's triangles, so both
// must outlive this object and those meshes must stay in place.
TechnicalEntries::TechnicalEntries(const SceneRecord& record, const SceneOptions& options)
    : record_(record), options_(options) {
  offsets_ = ExplosionOffsets(record, options.technical.explosion);
  framed_ = options.technical.frame ? *options.technical.frame : ExplodedExtents(record, offsets_);
  edgeDegrees_ = DrawnEdgeDegrees(options);
  if (edgeDegrees_ && record.triangles) {
    for (const StoredMesh& mesh : record.triangles->meshes) {
      if (!mesh.loose) stored_.emplace(mesh.identifier, &mesh);
    }
  }
}

void TechnicalEntries::SeeFrom(const TechnicalCamera& camera) {
  camera_ = camera;
  rawCamera_ = Unplaced(camera.location, options_);
  // Only a direction is needed, so the scale is left out: Unit drops the length anyway.
  rawBack_ = Unit(Unturned(Minus(camera.location, camera.lookAt), options_));
  double placedWidth = 0;
  if (camera.orthographicHeight > 0) {
    placedWidth = camera.orthographicHeight;  // across the picture's height
  } else {
    const double angle = camera.angle > 0 ? camera.angle : 67.0;
    // The width of the view cone at look_at's distance: 10 units away with an angle of 90 degrees
    // gives 2 * 10 * tan(45°) = 20. With a scale of 2, shownWidth_ becomes 10.
    placedWidth = 2 * Length(Minus(camera.location, camera.lookAt)) *
                  std::tan(angle / 2 * std::numbers::pi / 180);
  }
  shownWidth_ = options_.scale ? placedWidth / *options_.scale : placedWidth;
}

void TechnicalEntries::WriteDeclarations(TextWriter& out, double within) const {
  // within is in placed units; a scale of 2 halves it, so that the tolerance stays the same once
  // the scene is scaled.
  const double rawWithin = options_.scale ? within / *options_.scale : within;
  if (!options_.technical.sections.empty()) {
    for (const std::string& line : CutTextureLines()) out.AppendLine(line);
  }
  if (edgeDegrees_) {
    for (const std::string& line :
         EdgeDeclarations(shownWidth_, camera_.orthographicHeight > 0, rawWithin))
      out.AppendLine(line);
  }
  out.AppendLine("");
}

Vector3 TechnicalEntries::Offset(std::size_t index) const {
  return offsets_.empty() ? Vector3{0, 0, 0} : offsets_[index];
}

void TechnicalEntries::AppendEntry(std::string& assembly, std::size_t index,
                                   std::string_view textureLine, double within) const {
  const SceneMesh& mesh = record_.meshes[index];
  const double rawWithin = options_.scale ? within / *options_.scale : within;
  const Vector3 offset = Offset(index);
  // The move is written after the cut and carries it along, so the side to remove is chosen from
  // the unmoved mesh's view: a camera at x = 20 and an offset of 5 give x = 15.
  const Vector3 camera = Minus(rawCamera_, offset);  // as the mesh sees it, before its move
  const std::vector<SectionPlane>& planes = options_.technical.sections;
  // An intersection needs a defined inside to produce cut faces; an open mesh is only clipped and
  // stays hollow.
  const bool capped = !planes.empty() && mesh.closed;

  std::string move;
  if (!offsets_.empty()) {
    // With the clock factor the mesh stands in place at clock 0 and reaches its full offset at
    // clock 1.
    move = std::string("      translate ") + (options_.technical.explosionByClock ? "clock*" : "") +
           PovVector(offset[0], offset[1], offset[2], rawWithin);
    move.append(kLineEnd);
  }
  assembly.append(capped ? "    intersection { // " : "    object { // ")
      .append(mesh.identifier)
      .append(kLineEnd);
  assembly.append("      // is File ").append(mesh.includePath).append(kLineEnd);
  if (capped) {
    assembly.append("      object { ").append(mesh.identifier).append(" }").append(kLineEnd);
    assembly.append("      ").append(KeptSpace(planes, camera, kCutTextureName)).append(kLineEnd);
  } else {
    assembly.append("      ").append(mesh.identifier).append(kLineEnd);
    if (!planes.empty()) {
      assembly.append("      clipped_by { ").append(KeptSpace(planes, camera)).append(" }");
      assembly.append(kLineEnd);
    }
  }
  assembly.append("      // to access every single Part ").append(kLineEnd);
  assembly.append(textureLine);
  assembly.append(move);
  assembly.append("    }").append(kLineEnd);

  if (!edgeDegrees_) return;
  // A loose mesh or one without kept triangles is not in stored_, so its entry ends without edges.
  const auto found = stored_.find(mesh.identifier);
  if (found == stored_.end()) return;
  std::optional<Viewpoint> viewpoint;
  if (options_.technical.silhouette) {
    // Without perspective every point is seen along one direction; with it the view depends on the
    // camera's place relative to the unmoved mesh.
    viewpoint =
        camera_.orthographicHeight > 0 ? Viewpoint{rawBack_, true} : Viewpoint{camera, false};
  }
  const std::vector<EdgeLine> lines = DrawnEdges(EdgesOf(*found->second), *edgeDegrees_, viewpoint);
  if (lines.empty()) return;
  assembly.append("    object { // the edges of ").append(mesh.identifier).append(kLineEnd);
  AppendEdgeUnion(assembly, lines, rawWithin);
  // The edges get the same planes and the same move as the mesh, or they would float over the part
  // cut away or stay behind.
  if (!planes.empty()) {
    assembly.append("      clipped_by { ").append(KeptSpace(planes, camera)).append(" }");
    assembly.append(kLineEnd);
  }
  assembly.append("      texture { ").append(kEdgeTextureName).append(" }").append(kLineEnd);
  assembly.append("      no_shadow").append(kLineEnd);
  assembly.append(move);
  assembly.append("    }").append(kLineEnd);
}

}  // namespace tesslar
