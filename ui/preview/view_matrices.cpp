/*
 * Matrix and vector arithmetic in double precision, with the view and perspective projection of a
 * light built on it. Matrices are stored by columns, the element at a row and column standing at
 * column * 4 + row, and act on column vectors, so a translation sits in elements 12 to 14.
 * ViewOfLight takes the extents' bounding sphere, turns the light's axis into an orthonormal frame
 * and fits the frustum round the sphere.
 */
#include "view_matrices.h"

#include <algorithm>
#include <cmath>

namespace tesslar::ui {

// Narrows to the floats that OpenGL takes, in the same column order; out must have room for all of
// m's elements.
void ToFloats(const Matrix4& m, float* out) {
  for (std::size_t i = 0; i < m.size(); ++i) out[i] = static_cast<float>(m[i]);
}

// The product applies b first, then a: projection times view, in that order, takes a scene point
// to clip space. It starts at zero because the terms are summed into it.
Matrix4 Times(const Matrix4& a, const Matrix4& b) {
  Matrix4 product{};
  for (std::size_t column = 0; column < 4; ++column) {
    for (std::size_t row = 0; row < 4; ++row) {
      for (std::size_t k = 0; k < 4; ++k) {
        product[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
      }
    }
  }
  return product;
}

Vector3 Between(const Vector3& from, const Vector3& to) {
  return {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
}
double Dot(const Vector3& a, const Vector3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// A vector without length has no direction and gets -z, so callers receive a unit vector instead
// of a division by zero.
Vector3 Unit(const Vector3& v) {
  const double length = std::sqrt(Dot(v, v));
  return length > 0 ? Vector3{v[0] / length, v[1] / length, v[2] / length} : Vector3{0, 0, -1};
}

Matrix4 Inverse(const Matrix4& m) {
  // The adjugate over the determinant, by the 2x2 minors of the upper and lower rows.
  const auto at = [&](int row, int column) {
    return m[static_cast<std::size_t>(column * 4 + row)];
  };
  // The s minors come from rows 0 and 1, the c minors from rows 2 and 3. In the determinant each
  // meets the one of the other two columns: s0 of columns 0 and 1 goes with c5 of columns 2 and 3.
  const double s0 = at(0, 0) * at(1, 1) - at(1, 0) * at(0, 1);
  const double s1 = at(0, 0) * at(1, 2) - at(1, 0) * at(0, 2);
  const double s2 = at(0, 0) * at(1, 3) - at(1, 0) * at(0, 3);
  const double s3 = at(0, 1) * at(1, 2) - at(1, 1) * at(0, 2);
  const double s4 = at(0, 1) * at(1, 3) - at(1, 1) * at(0, 3);
  const double s5 = at(0, 2) * at(1, 3) - at(1, 2) * at(0, 3);
  const double c5 = at(2, 2) * at(3, 3) - at(3, 2) * at(2, 3);
  const double c4 = at(2, 1) * at(3, 3) - at(3, 1) * at(2, 3);
  const double c3 = at(2, 1) * at(3, 2) - at(3, 1) * at(2, 2);
  const double c2 = at(2, 0) * at(3, 3) - at(3, 0) * at(2, 3);
  const double c1 = at(2, 0) * at(3, 2) - at(3, 0) * at(2, 2);
  const double c0 = at(2, 0) * at(3, 1) - at(3, 0) * at(2, 1);
  const double determinant = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  Matrix4 inverse{};
  // Tests for zero or NaN, not for small: a plain scaling by 0.001 has a determinant of 1e-9 and
  // is still inverted.
  if (!(std::fabs(determinant) > 0)) {
    inverse[0] = inverse[5] = inverse[10] = inverse[15] = 1;
    return inverse;
  }
  const double d = 1 / determinant;
  const double rows[4][4] = {{(at(1, 1) * c5 - at(1, 2) * c4 + at(1, 3) * c3) * d,
                              (-at(0, 1) * c5 + at(0, 2) * c4 - at(0, 3) * c3) * d,
                              (at(3, 1) * s5 - at(3, 2) * s4 + at(3, 3) * s3) * d,
                              (-at(2, 1) * s5 + at(2, 2) * s4 - at(2, 3) * s3) * d},
                             {(-at(1, 0) * c5 + at(1, 2) * c2 - at(1, 3) * c1) * d,
                              (at(0, 0) * c5 - at(0, 2) * c2 + at(0, 3) * c1) * d,
                              (-at(3, 0) * s5 + at(3, 2) * s2 - at(3, 3) * s1) * d,
                              (at(2, 0) * s5 - at(2, 2) * s2 + at(2, 3) * s1) * d},
                             {(at(1, 0) * c4 - at(1, 1) * c2 + at(1, 3) * c0) * d,
                              (-at(0, 0) * c4 + at(0, 1) * c2 - at(0, 3) * c0) * d,
                              (at(3, 0) * s4 - at(3, 1) * s2 + at(3, 3) * s0) * d,
                              (-at(2, 0) * s4 + at(2, 1) * s2 - at(2, 3) * s0) * d},
                             {(-at(1, 0) * c3 + at(1, 1) * c1 - at(1, 2) * c0) * d,
                              (at(0, 0) * c3 - at(0, 1) * c1 + at(0, 2) * c0) * d,
                              (-at(3, 0) * s3 + at(3, 1) * s1 - at(3, 2) * s0) * d,
                              (at(2, 0) * s3 - at(2, 1) * s1 + at(2, 2) * s0) * d}};
  // The table above is written row by row, the result is stored by columns.
  for (std::size_t row = 0; row < 4; ++row) {
    for (std::size_t column = 0; column < 4; ++column)
      inverse[column * 4 + row] = rows[row][column];
  }
  return inverse;
}

Matrix4 Translation(const Vector3& offset) {
  Matrix4 m{};
  m[0] = m[5] = m[10] = m[15] = 1;
  m[12] = offset[0];
  m[13] = offset[1];
  m[14] = offset[2];
  return m;
}

LightView ViewOfLight(const Vector3& position, const Extents& shown) {
  LightView light;
  const Vector3 middle = shown.Center();
  // Half the box's diagonal: a box of 2 by 2 by 1 has a radius of 1.5. The lower limit keeps a
  // single point from giving a sphere of no size and divisions by zero below.
  const double radius = std::max(
      0.5 * std::sqrt(Dot(Between(shown.min, shown.max), Between(shown.min, shown.max))), 1e-9);
  const Vector3 towards = Between(position, middle);
  // Held at 1.5 radii or more, so that the near plane stays in front of the light and the root
  // below stays real even for a light close to or inside the sphere.
  const double distance = std::max(std::sqrt(Dot(towards, towards)), 1.5 * radius);
  light.axis = Unit(towards);
  // The cross product with y vanishes as the axis nears it, so a light almost straight above or
  // below takes x instead.
  const Vector3 side = Unit(
      Cross(light.axis, std::fabs(light.axis[1]) < 0.99 ? Vector3{0, 1, 0} : Vector3{1, 0, 0}));
  // Already of length 1, as side and axis are perpendicular unit vectors.
  const Vector3 up = Cross(side, light.axis);
  // Rows: side, up, -axis; the light at the origin.
  const Vector3 rows[3] = {side, up, {-light.axis[0], -light.axis[1], -light.axis[2]}};
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column)
      light.view[column * 4 + row] = rows[row][column];
    // Moves the light to the origin after the turn. With the axis negated in the third row, points
    // ahead of the light have negative z, as OpenGL's eye space has it.
    light.view[12 + row] = -Dot(rows[row], position);
  }
  light.view[15] = 1;
  light.near = std::max(distance - radius, 1e-3 * distance);
  light.far = distance + radius;
  // The sphere seen whole, a little margin round it.
  const double tangent =
      1.02 * radius /
      std::sqrt(std::max(distance * distance - radius * radius, 1e-12 * distance * distance));
  light.width = 2 * tangent * distance;
  const double focal = 1 / tangent;
  light.projection[0] = focal;
  light.projection[5] = focal;
  // Maps near to -1 and far to 1 after the division by w, which element 11 makes the depth ahead
  // of the light. For near 2 and far 8, the point at z = -2 gets clip z -2 and w 2, the one at -8
  // gets 8 and 8.
  light.projection[10] = -(light.far + light.near) / (light.far - light.near);
  light.projection[11] = -1;
  light.projection[14] = -2 * light.far * light.near / (light.far - light.near);
  return light;
}

}  // namespace tesslar::ui
