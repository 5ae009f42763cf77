#pragma once
// The few operations on 3D vectors that camera placement and vertex normals need.

#include <cmath>

#include "tesslar/extents.h"

namespace tesslar {

inline double Dot(const Vector3& a, const Vector3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

inline Vector3 Minus(const Vector3& a, const Vector3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

inline double Length(const Vector3& a) { return std::sqrt(Dot(a, a)); }

inline Vector3 Unit(const Vector3& a) {
  const double length = Length(a);
  return {a[0] / length, a[1] / length, a[2] / length};
}

}  // namespace tesslar
