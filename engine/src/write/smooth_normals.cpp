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

// Each face's unit normal and its angle at each corner, unless it is flat.
struct FaceShapes {
  std::vector<Point> normals;
  std::vector<Point> cornerWeights;  // the face's angle at each corner
  std::vector<bool> flat;            // of zero area
};

FaceShapes MeasureFaces(std::span<const Point> points, std::span<const Face> faces) {
  const std::size_t faceCount = faces.size();
  FaceShapes shapes{std::vector<Point>(faceCount), std::vector<Point>(faceCount),
                    std::vector<bool>(faceCount)};
  for (std::size_t f = 0; f < faceCount; ++f) {
    const Point& a = points[faces[f][0]];
    const Point& b = points[faces[f][1]];
    const Point& c = points[faces[f][2]];
    const Point n = Cross(Minus(b, a), Minus(c, a));
    shapes.flat[f] = !(Dot(n, n) > 0) || !std::isfinite(Dot(n, n));
    if (shapes.flat[f]) continue;
    shapes.normals[f] = Unit(n);
    shapes.cornerWeights[f] = {AngleBetween(Minus(b, a), Minus(c, a)),
                               AngleBetween(Minus(c, b), Minus(a, b)),
                               AngleBetween(Minus(a, c), Minus(b, c))};
  }
  return shapes;
}

// The corners at each vertex, as face * 3 + corner in one list: those of vertex v are
// around[first[v]] up to around[first[v + 1]], in the order of the faces.
struct CornersAtVertices {
  std::vector<std::uint32_t> first;
  std::vector<std::uint32_t> around;
};

CornersAtVertices GatherCornersAtVertices(std::size_t pointCount, std::span<const Face> faces) {
  CornersAtVertices corners;
  corners.first.assign(pointCount + 1, 0);
  for (const Face& face : faces) {
    for (const std::uint32_t v : face) ++corners.first[v + 1];
  }
  for (std::size_t v = 0; v < pointCount; ++v) corners.first[v + 1] += corners.first[v];
  corners.around.resize(corners.first.back());
  std::vector<std::uint32_t> filled(corners.first.begin(), corners.first.end() - 1);
  for (std::size_t f = 0; f < faces.size(); ++f) {
    for (std::uint32_t corner = 0; corner < 3; ++corner) {
      corners.around[filled[faces[f][corner]]++] = static_cast<std::uint32_t>(3 * f + corner);
    }
  }
  return corners;
}

// At each corner, the angle-weighted mean of the normals around its vertex that differ
// from its face's by less than the crease angle, each distinct one stored once per vertex.
SmoothNormals AverageAtCorners(const FaceShapes& shapes, const CornersAtVertices& corners,
                               double creaseDegrees) {
  // Differ by less than the crease angle: the cosine of their angle is greater.
  const double cosLimit = std::cos(creaseDegrees * std::numbers::pi / 180.0);
  const std::vector<std::uint32_t>& first = corners.first;
  const std::vector<std::uint32_t>& around = corners.around;
  SmoothNormals result;
  result.indices.resize(shapes.flat.size());
  std::uint32_t fallback = UINT32_MAX;  // for the corners of faces of zero area
  for (std::size_t v = 0; v + 1 < first.size(); ++v) {
    const std::size_t firstNormal = result.normals.size();
    for (std::uint32_t i = first[v]; i < first[v + 1]; ++i) {
      const std::uint32_t f = around[i] / 3;
      const std::uint32_t corner = around[i] % 3;
      std::uint32_t index = UINT32_MAX;
      if (!shapes.flat[f]) {
        Point sum = {0, 0, 0};
        for (std::uint32_t j = first[v]; j < first[v + 1]; ++j) {
          const std::uint32_t g = around[j] / 3;
          if (shapes.flat[g] || Dot(shapes.normals[f], shapes.normals[g]) <= cosLimit) continue;
          const double weight = shapes.cornerWeights[g][around[j] % 3];
          for (std::size_t k = 0; k < 3; ++k) sum[k] += weight * shapes.normals[g][k];
        }
        const Point normal = Dot(sum, sum) > 0 ? Unit(sum) : shapes.normals[f];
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

}  // namespace

SmoothNormals ComputeSmoothNormals(std::span<const Point> points, std::span<const Face> faces,
                                   double creaseDegrees) {
  return AverageAtCorners(MeasureFaces(points, faces),
                          GatherCornersAtVertices(points.size(), faces), creaseDegrees);
}

}  // namespace tesslar
