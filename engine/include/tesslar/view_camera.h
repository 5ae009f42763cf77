#pragma once
// The camera of a view that draws the assembly itself: POV-Ray's perspective camera as
// the scenes write it (location, look_at, sky, right of the picture's aspect, up of
// length 1, the default angle), with the matrices that draw exactly what POV-Ray
// renders for it, and the moves of a viewer: orbit, pan, zoom, fit, standard views.

#include <array>

#include "tesslar/extents.h"
#include "tesslar/scene_options.h"
#include "tesslar/triangle_store.h"

namespace tesslar {

// Column-major, as OpenGL takes it: element (row, column) at [column * 4 + row].
using Matrix4 = std::array<double, 16>;
using Vector4 = std::array<double, 4>;

Vector4 Apply(const Matrix4& matrix, const Vector4& point);

struct ViewMatrices {
  Matrix4 view;        // world to eye: x to the picture's right, y up, looking down -z
  Matrix4 projection;  // eye to clip space; the picture is x and y from -1 to 1
};

// How the scene places its assembly (scale, then the turn from Z-up) as a matrix.
Matrix4 PlacementMatrix(const SceneOptions& placement);

// The extents of the stored triangles as the scene shows them: the assembly's meshes
// placed, loose facets where they stand.
Extents ShownExtents(const TriangleStore& triangles, const SceneOptions& placement);

// The standard views, named from where the camera looks at the assembly; front is the
// +z side of the placed assembly, right its +x side, top its +y side.
enum class StandardView { Front, Back, Left, Right, Top, Bottom, Iso };

class ViewCamera {
 public:
  // POV-Ray's fixed camera of the scene: location <0, 200, -500>, look_at the origin,
  // the default right of 1.33 (POV-Ray's left-handed picture).
  ViewCamera();
  // The camera of a run's scene for the placed assembly: FitCamera's location, look_at
  // and angle in a right-handed picture, as the fitted scene writes them, or the fixed
  // camera when placed is empty; from the side given, as a scene with that view has it.
  // Orthographic, the orthographic fit's location and look_at, with the angle whose
  // perspective sees at look_at what that camera frames.
  static ViewCamera OfScene(const Extents& placed, const ViewAngles& view = kThreeQuarterView,
                            bool orthographic = false);

  Vector3 location() const { return location_; }
  Vector3 lookAt() const { return lookAt_; }
  Vector3 sky() const { return sky_; }
  // The length of right (up has length 1): the picture's width over its height.
  double aspect() const { return aspect_; }
  // Whether right points to POV-Ray's -x ("right -x*aspect"): a right-handed picture.
  bool rightHanded() const { return rightHanded_; }
  // POV-Ray's "angle": the picture's horizontal field of view in degrees; 0 where the
  // scene gives none, and the direction of length 1 sets it.
  double angle() const { return angle_; }
  // The camera for a scene to render (SceneOptions::camera), whose head is right-handed
  // and takes the aspect from the picture's size: what this camera shows when it is
  // right-handed and its aspect is the picture's.
  SceneCamera InScene() const { return {location_, lookAt_, sky_, angle_}; }
  // A right-handed camera as a scene writes it.
  static ViewCamera FromScene(const SceneCamera& camera);
  // The side the camera looks from, as a fitted scene's view names it: the azimuth
  // within -180 and 180, the elevation within the steepest a view may ask for.
  ViewAngles Side() const;
  void Place(const Vector3& location, const Vector3& lookAt, const Vector3& sky = {0, 1, 0});
  void SetAspect(double aspect) { aspect_ = aspect; }
  void SetRightHanded(bool rightHanded) { rightHanded_ = rightHanded; }
  void SetAngle(double degrees) { angle_ = degrees; }
  // Whether the picture has no perspective, as POV-Ray's orthographic camera that a
  // scene with --ortho writes for this camera: it shows OrthographicHeight() at any depth.
  bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
  // The height an orthographic picture shows: what the perspective shows at look_at.
  double OrthographicHeight() const;

  // The view and the projection; near and far enclose the placed assembly (or any
  // extents the view is to show) as closely as its bounding sphere allows.
  ViewMatrices Matrices(const Extents& shown) const;

  // The picture's right and up as they point in the scene, unit vectors.
  Vector3 PictureRight() const;
  Vector3 PictureUp() const;

  // Moves the camera about look_at by these angles in radians: towards the picture's
  // right, and up, the sky's axis staying upright; up stops straight above or below.
  void Orbit(double right, double up);
  // Moves camera and look_at across the picture by these shares of its height at
  // look_at (to the right, up).
  void Pan(double right, double up);
  // Comes factor times nearer to look_at (farther below 1).
  void Zoom(double factor);
  // Looks at the middle of placed from where the camera stands now, as near as shows
  // it whole within kFill of the picture (orthographic: as the orthographic fit frames
  // it, the camera well outside it); nothing changes for empty extents.
  void Fit(const Extents& placed);
  // Looks at placed from the side named, fitted.
  void Show(StandardView view, const Extents& placed);

 private:
  Vector3 Forward() const;
  // The length of POV-Ray's direction vector, right having the aspect's: 1 without an
  // angle, else what makes the angle.
  double DirectionLength() const;

  Vector3 location_;
  Vector3 lookAt_;
  Vector3 sky_{0, 1, 0};
  double aspect_ = 1.33;
  bool rightHanded_ = false;
  double angle_ = 0;
  bool orthographic_ = false;
};

}  // namespace tesslar
