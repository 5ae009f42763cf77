#pragma once
// What a fitted scene shows beyond a beauty shot, for reports about parts: the assembly
// cut by planes, pulled apart, its edges drawn as lines, and seen without perspective.
// All off by default, and then the scene is written as without them.

#include <cstddef>
#include <optional>
#include <vector>

#include "tesslar/extents.h"
#include "tesslar/option_values.h"

namespace tesslar {

// A plane across one axis of the include files' coordinates (before the scale and the
// turn from Z-up): x = value, y = value or z = value.
struct SectionPlane {
  std::size_t axis = 0;  // 0 x, 1 y, 2 z
  double value = 0;
};

struct TechnicalViews {
  // The assembly cut by each plane, the side the camera looks from taken away.
  std::vector<SectionPlane> sections;
  // Each solid moved away from the assembly's centre by this many times its own
  // centre's distance from it, 0 to kMostExplosion; 0 moves nothing.
  double explosion = 0;
  // With explosion: the solids move by POV-Ray's clock times the explosion, for the
  // frames of an animation that pulls the assembly apart.
  bool explosionByClock = false;
  // The edges drawn as dark lines: creases whose faces meet at more than this angle in
  // degrees, open boundaries and, for a still, the silhouette.
  std::optional<double> edgeDegrees;
  // An orthographic camera: the fitted frame without perspective.
  bool orthographic = false;
  // Cleared by the pictures whose camera moves: the silhouette is that of one place.
  bool silhouette = true;
  // The box the camera frames, in the include files' coordinates, where the pictures
  // need another than the exploded assembly's own: one a whole turn stays in.
  std::optional<Extents> frame;

  bool Any() const {
    return !sections.empty() || explosion > 0 || edgeDegrees.has_value() || orthographic;
  }
  // Cut faces and edges are measured from the triangles, which the run then keeps.
  bool NeedsTriangles() const { return !sections.empty() || edgeDegrees.has_value(); }
};

}  // namespace tesslar
