#pragma once
// The matrices MeshView and its passes draw with: products, inverses, and a light's
// view of the assembly for its shadow map.

#include "tesslar/extents.h"
#include "tesslar/view_camera.h"

namespace tesslar::ui {

void ToFloats(const Matrix4& m, float* out);
Matrix4 Times(const Matrix4& a, const Matrix4& b);
// The inverse of m, or the identity where it has none.
Matrix4 Inverse(const Matrix4& m);
// The translation by offset.
Matrix4 Translation(const Vector3& offset);

Vector3 Between(const Vector3& from, const Vector3& to);
double Dot(const Vector3& a, const Vector3& b);
Vector3 Cross(const Vector3& a, const Vector3& b);
Vector3 Unit(const Vector3& v);

// A light's view of the assembly's bounding sphere: from position towards its middle,
// a square picture that holds the sphere, its depth running from the sphere's near to
// its far side.
struct LightView {
  Matrix4 view{};
  Matrix4 projection{};
  Vector3 axis{};
  double near = 0;
  double far = 1;
  double width = 1;  // of the picture at the sphere's middle, in scene units
};

LightView ViewOfLight(const Vector3& position, const Extents& shown);

}  // namespace tesslar::ui
