#include "write/smooth_normals.h"

#include <cmath>
#include <numbers>

#include "base/vector_math.h"

namespace tesslar {

namespace {

// The angle between two edges leaving a corner, from 0 to pi.
double AngleBetween(const Point& a, const Point& b) {
  return std::atan2(std::sqrt(Dot(Cross(a, b), Cross(a, b))), Dot(a, b));
}

}  // namespace

SmoothNormals ComputeSmoothNormals(std::span<const Point> points, std::span<const Face> faces,
                                   double creaseDegrees) {
  const std::size_t faceCount = faces.size();
  std::vector<Point> faceNormals(faceCount);
  std::vector<Point> cornerWeights(faceCount);  // the face's angle at each corner
  std::vector<bool> flat(faceCount);            // of zero area
  for (std::size_t f = 0; f < faceCount; ++f) {
    const Point& a = points[faces[f][0]];
    const Point& b = points[faces[f][1]];
    const Point& c = points[faces[f][2]];
    const Point n = Cross(Minus(b, a), Minus(c, a));
    flat[f] = !(Dot(n, n) > 0) || !std::isfinite(Dot(n, n));
    if (flat[f]) continue;
    faceNormals[f] = Unit(n);
    cornerWeights[f] = {AngleBetween(Minus(b, a), Minus(c, a)),
                        AngleBetween(Minus(c, b), Minus(a, b)),
                        AngleBetween(Minus(a, c), Minus(b, c))};
  }

  // The faces around each vertex, as one list cut at first[v].
  std::vector<std::uint32_t> first(points.size() + 1, 0);
  for (const Face& face : faces) {
    for (const std::uint32_t v : face) ++first[v + 1];
  }
  for (std::size_t v = 0; v < points.size(); ++v) first[v + 1] += first[v];
  std::vector<std::uint32_t> around(first.back());  // face * 3 + corner
  std::vector<std::uint32_t> filled(first.begin(), first.end() - 1);
  for (std::size_t f = 0; f < faceCount; ++f) {
    for (std::uint32_t corner = 0; corner < 3; ++corner) {
      around[filled[faces[f][corner]]++] = static_cast<std::uint32_t>(3 * f + corner);
    }
  }

  // Differ by less than the crease angle: the cosine of their angle is greater.
  const double cosLimit = std::cos(creaseDegrees * std::numbers::pi / 180.0);
  SmoothNormals result;
  result.indices.resize(faceCount);
  std::uint32_t fallback = UINT32_MAX;  // for the corners of faces of zero area
  for (std::size_t v = 0; v < points.size(); ++v) {
    const std::size_t firstNormal = result.normals.size();
    for (std::uint32_t i = first[v]; i < first[v + 1]; ++i) {
      const std::uint32_t f = around[i] / 3;
      const std::uint32_t corner = around[i] % 3;
      std::uint32_t index = UINT32_MAX;
      if (!flat[f]) {
        Point sum = {0, 0, 0};
        for (std::uint32_t j = first[v]; j < first[v + 1]; ++j) {
          const std::uint32_t g = around[j] / 3;
          if (flat[g] || Dot(faceNormals[f], faceNormals[g]) <= cosLimit) continue;
          const double weight = cornerWeights[g][around[j] % 3];
          for (std::size_t k = 0; k < 3; ++k) sum[k] += weight * faceNormals[g][k];
        }
        const Point normal = Dot(sum, sum) > 0 ? Unit(sum) : faceNormals[f];
        for (std::size_t n = firstNormal; n < result.normals.size(); ++n) {
          if (result.normals[n] == normal) index = static_cast<std::uint32_t>(n);
        }
        if (index == UINT32_MAX) {
          index = static_cast<std::uint32_t>(result.normals.size());
          result.normals.push_back(normal);
        }
      } else {
        if (fallback == UINT32_MAX) {
          fallback = static_cast<std::uint32_t>(result.normals.size());
          result.normals.push_back({0, 0, 1});
        }
        index = fallback;
      }
      result.indices[f][corner] = index;
    }
  }
  return result;
}

}  // namespace tesslar
