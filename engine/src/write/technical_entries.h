#pragma once
// The assembly of a scene with technical views (tesslar/technical_views.h): each mesh
// cut by the section, with cut faces where its surface is closed, moved by the
// explosion, and its edges drawn beside it, cut and moved alike.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tesslar/scene_options.h"
#include "tesslar/scene_record.h"
#include "write/text_writer.h"

namespace tesslar {

// Whether the scene's entries are written here: a technical view, or the drawing look
// with its edges.
inline bool UsesTechnicalEntries(const SceneOptions& options) {
  return options.technical.Any() || options.look == SceneLook::Drawing;
}

// Marks every mesh of record whose kept triangles make a closed surface.
void MarkClosedMeshes(SceneRecord& record);

// The camera of the head, as the technical views need it.
struct TechnicalCamera {
  Vector3 location;  // in the placed coordinates
  Vector3 lookAt;
  double angle = 0;               // the perspective's horizontal angle
  double orthographicHeight = 0;  // 0 for a camera with perspective
};

class TechnicalEntries {
 public:
  TechnicalEntries(const SceneRecord& record, const SceneOptions& options);

  // What the camera frames, in the include files' coordinates.
  const Extents& Framed() const { return framed_; }

  // Whether edges are drawn: an object of their own beside each mesh.
  bool Edges() const { return edgeDegrees_.has_value(); }

  // Takes the head's camera; before the others below.
  void SeeFrom(const TechnicalCamera& camera);

  // The declarations the entries use, before the include lines.
  void WriteDeclarations(TextWriter& out, double within) const;

  // The entry of the mesh at index, in its texture line (with the line's end).
  void AppendEntry(std::string& assembly, std::size_t index, std::string_view textureLine,
                   double within) const;

 private:
  Vector3 Offset(std::size_t index) const;

  const SceneRecord& record_;
  const SceneOptions& options_;
  std::vector<Vector3> offsets_;  // empty when nothing moves
  Extents framed_;
  std::unordered_map<std::string, const StoredMesh*> stored_;  // by identifier
  std::optional<double> edgeDegrees_;
  TechnicalCamera camera_;
  Vector3 rawCamera_{};    // the camera's place in the include files' coordinates
  Vector3 rawBack_{};      // the direction towards it there
  double shownWidth_ = 0;  // what the picture shows across at look_at, there too
};

}  // namespace tesslar
