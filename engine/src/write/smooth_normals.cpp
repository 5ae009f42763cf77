#include "write/smooth_normals.h"

#include <algorithm>
#include <atomic>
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
  PodVector<Point> normals;        // set where the face is not flat
  PodVector<Point> cornerWeights;  // the face's angle at each corner, likewise
  PodVector<char> flat;            // of zero area
};

void MeasureFace(std::span<const Point> points, const Face& face, std::size_t f,
                 FaceShapes& shapes) {
  const Point& a = points[face[0]];
  const Point& b = points[face[1]];
  const Point& c = points[face[2]];
  const Point n = Cross(Minus(b, a), Minus(c, a));
  shapes.flat[f] = !(Dot(n, n) > 0) || !std::isfinite(Dot(n, n));
  if (shapes.flat[f]) return;
  shapes.normals[f] = Unit(n);
  shapes.cornerWeights[f] = {AngleBetween(Minus(b, a), Minus(c, a)),
                             AngleBetween(Minus(c, b), Minus(a, b)),
                             AngleBetween(Minus(a, c), Minus(b, c))};
}

// Room for the shapes of faceCount faces, each set by MeasureFace.
FaceShapes NoShapes(std::size_t faceCount) {
  FaceShapes shapes;
  shapes.normals.Resize(faceCount);
  shapes.cornerWeights.Resize(faceCount);
  shapes.flat.Resize(faceCount);
  return shapes;
}

// The corners at each vertex, as face * 3 + corner in one list: those of vertex v are
// around[first[v]] up to around[first[v + 1]], in the order of the faces.
struct CornersAtVertices {
  std::vector<std::uint32_t> first;
  PodVector<std::uint32_t> around;
};

CornersAtVertices GatherCornersAtVertices(std::size_t pointCount, std::span<const Face> faces) {
  CornersAtVertices corners;
  corners.first.assign(pointCount + 1, 0);
  for (const Face& face : faces) {
    for (const std::uint32_t v : face) ++corners.first[v + 1];
  }
  for (std::size_t v = 0; v < pointCount; ++v) corners.first[v + 1] += corners.first[v];
  corners.around.Resize(corners.first.back());
  std::vector<std::uint32_t> filled(corners.first.begin(), corners.first.end() - 1);
  for (std::size_t f = 0; f < faces.size(); ++f) {
    for (std::uint32_t corner = 0; corner < 3; ++corner) {
      corners.around[filled[faces[f][corner]]++] = static_cast<std::uint32_t>(3 * f + corner);
    }
  }
  return corners;
}

// The items of blocks of blockItems each: [First(b), End(b)).
struct Blocks {
  std::size_t items;
  std::size_t size;
  std::size_t Count() const { return (items + size - 1) / size; }
  std::size_t First(std::size_t b) const { return b * size; }
  std::size_t End(std::size_t b) const { return std::min(items, (b + 1) * size); }
};

// The same lists gathered on several cores: the corners are counted and put in place in
// any order, then each vertex's are sorted into the order of the faces.
CornersAtVertices GatherCornersAtVertices(std::size_t pointCount, std::span<const Face> faces,
                                          ItemWork& work, std::size_t blockItems) {
  CornersAtVertices corners;
  corners.first.assign(pointCount + 1, 0);
  const Blocks faceBlocks{faces.size(), blockItems};
  work.ForEach(faceBlocks.Count(), [&](std::size_t b) {
    for (std::size_t f = faceBlocks.First(b); f < faceBlocks.End(b); ++f) {
      for (const std::uint32_t v : faces[f]) {
        std::atomic_ref<std::uint32_t>(corners.first[v + 1])
            .fetch_add(1, std::memory_order_relaxed);
      }
    }
  });
  for (std::size_t v = 0; v < pointCount; ++v) corners.first[v + 1] += corners.first[v];
  corners.around.Resize(corners.first.back());
  std::vector<std::uint32_t> filled(corners.first.begin(), corners.first.end() - 1);
  work.ForEach(faceBlocks.Count(), [&](std::size_t b) {
    for (std::size_t f = faceBlocks.First(b); f < faceBlocks.End(b); ++f) {
      for (std::uint32_t corner = 0; corner < 3; ++corner) {
        const std::uint32_t at = std::atomic_ref<std::uint32_t>(filled[faces[f][corner]])
                                     .fetch_add(1, std::memory_order_relaxed);
        corners.around[at] = static_cast<std::uint32_t>(3 * f + corner);
      }
    }
  });
  const Blocks vertexBlocks{pointCount, blockItems};
  work.ForEach(vertexBlocks.Count(), [&](std::size_t b) {
    for (std::size_t v = vertexBlocks.First(b); v < vertexBlocks.End(b); ++v) {
      std::sort(corners.around.data() + corners.first[v],
                corners.around.data() + corners.first[v + 1]);
    }
  });
  return corners;
}

// Where the normals of a stretch of vertices go: from index base on, at to (or nowhere
// while only counted).
struct NormalsOut {
  Point* to = nullptr;
  PodVector<Point>* grown = nullptr;  // where they are appended instead
  std::uint32_t base = 0;
  std::uint32_t used = 0;

  const Point& operator[](std::uint32_t n) const {
    return grown != nullptr ? (*grown)[n] : to[n - base];
  }
  std::uint32_t End() const { return base + used; }
  std::uint32_t Put(const Point& normal) {
    if (grown != nullptr) {
      grown->push_back(normal);
    } else {
      to[used] = normal;
    }
    return base + used++;
  }
};

// The normals of one vertex's corners: at each corner, the angle-weighted mean of the
// normals around the vertex that differ from its face's by less than the crease angle
// (their cosine is greater than cosLimit), each distinct one stored once per vertex.
// fallback is the index of the normal for the corners of faces of zero area, set with
// the first of them.
void AverageAtVertex(std::size_t v, const FaceShapes& shapes, const CornersAtVertices& corners,
                     double cosLimit, NormalsOut& normals, PodVector<Face>& indices,
                     std::uint32_t& fallback) {
  const std::vector<std::uint32_t>& first = corners.first;
  const PodVector<std::uint32_t>& around = corners.around;
  const std::uint32_t firstNormal = normals.End();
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
      for (std::uint32_t n = firstNormal; n < normals.End(); ++n) {
        if (normals[n] == normal) index = n;
      }
      if (index == UINT32_MAX) index = normals.Put(normal);
    } else {
      if (fallback == UINT32_MAX) fallback = normals.Put({0, 0, 1});
      index = fallback;
    }
    indices[f][corner] = index;
  }
}

double CosineOf(double creaseDegrees) {
  // Differ by less than the crease angle: the cosine of their angle is greater.
  return std::cos(creaseDegrees * std::numbers::pi / 180.0);
}

}  // namespace

SmoothNormals ComputeSmoothNormals(std::span<const Point> points, std::span<const Face> faces,
                                   double creaseDegrees) {
  FaceShapes shapes = NoShapes(faces.size());
  for (std::size_t f = 0; f < faces.size(); ++f) MeasureFace(points, faces[f], f, shapes);
  const CornersAtVertices corners = GatherCornersAtVertices(points.size(), faces);
  const double cosLimit = CosineOf(creaseDegrees);
  SmoothNormals result;
  result.indices.Resize(faces.size());  // every corner's set at its vertex
  NormalsOut normals{.grown = &result.normals};
  std::uint32_t fallback = UINT32_MAX;
  for (std::size_t v = 0; v < points.size(); ++v) {
    AverageAtVertex(v, shapes, corners, cosLimit, normals, result.indices, fallback);
  }
  return result;
}

SmoothNormals ComputeSmoothNormals(std::span<const Point> points, std::span<const Face> faces,
                                   double creaseDegrees, ItemWork& work, std::size_t blockItems) {
  blockItems = std::max<std::size_t>(blockItems, 1);
  FaceShapes shapes = NoShapes(faces.size());
  const Blocks faceBlocks{faces.size(), blockItems};
  work.ForEach(faceBlocks.Count(), [&](std::size_t b) {
    for (std::size_t f = faceBlocks.First(b); f < faceBlocks.End(b); ++f) {
      MeasureFace(points, faces[f], f, shapes);
    }
  });
  const CornersAtVertices corners = GatherCornersAtVertices(points.size(), faces, work, blockItems);
  const double cosLimit = CosineOf(creaseDegrees);
  SmoothNormals result;
  result.indices.Resize(faces.size());  // every corner's set at its vertex

  // Each block of vertices is averaged on its own, its normals numbered from 0, then
  // moved to where the blocks before it leave off. The normal of flat faces is stored
  // once, in the first block that has one; the others refer to it.
  const Blocks vertexBlocks{points.size(), blockItems};
  const std::size_t blockCount = vertexBlocks.Count();
  constexpr std::uint32_t kElsewhere = UINT32_MAX - 1;  // the fallback of another block
  std::vector<PodVector<Point>> blockNormals(blockCount);
  const auto average = [&](std::size_t b, std::uint32_t fallback) {
    blockNormals[b].Resize(0);
    NormalsOut normals{.grown = &blockNormals[b]};
    for (std::size_t v = vertexBlocks.First(b); v < vertexBlocks.End(b); ++v) {
      AverageAtVertex(v, shapes, corners, cosLimit, normals, result.indices, fallback);
    }
    return fallback;
  };
  std::vector<char> anyFlat(blockCount, 0);
  work.ForEach(blockCount, [&](std::size_t b) {
    average(b, kElsewhere);
    const std::uint32_t* const begin = corners.around.data();
    anyFlat[b] = std::any_of(begin + corners.first[vertexBlocks.First(b)],
                             begin + corners.first[vertexBlocks.End(b)],
                             [&](std::uint32_t corner) { return shapes.flat[corner / 3] != 0; });
  });
  // The first block with a corner of a flat face stores the fallback, where the plain
  // way would.
  const auto flatBlock =
      static_cast<std::size_t>(std::find(anyFlat.begin(), anyFlat.end(), 1) - anyFlat.begin());
  std::uint32_t fallback = UINT32_MAX;
  if (flatBlock != blockCount) fallback = average(flatBlock, UINT32_MAX);
  std::vector<std::uint32_t> offsets(blockCount + 1, 0);
  for (std::size_t b = 0; b < blockCount; ++b) {
    offsets[b + 1] = offsets[b] + static_cast<std::uint32_t>(blockNormals[b].size());
  }
  if (flatBlock != blockCount) fallback += offsets[flatBlock];
  result.normals.Resize(offsets[blockCount]);
  work.ForEach(blockCount, [&](std::size_t b) {
    std::copy(blockNormals[b].begin(), blockNormals[b].end(), result.normals.data() + offsets[b]);
    blockNormals[b].clear();
    for (std::uint32_t i = corners.first[vertexBlocks.First(b)];
         i < corners.first[vertexBlocks.End(b)]; ++i) {
      std::uint32_t& index = result.indices[corners.around[i] / 3][corners.around[i] % 3];
      index = index == kElsewhere ? fallback : index + offsets[b];
    }
  });
  return result;
}

}  // namespace tesslar
