#pragma once
// Vertex normals for an indexed mesh, so that curved surfaces render smooth while the
// edges of a CAD part stay sharp: at each corner of a face, the normals of the faces
// around the vertex that differ from this face's by less than the crease angle are
// averaged, each weighted by its face's angle at the vertex (so a fan of thin faces
// does not outweigh one wide face). Faces of zero area have no normal and take no part.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/item_work.h"
#include "base/pod_vector.h"
#include "facets/vertex_table.h"

namespace tesslar {

struct SmoothNormals {
  PodVector<Point> normals;  // unit length, each distinct one once per vertex
  PodVector<Face> indices;   // into normals, one per face, corner by corner
};

SmoothNormals ComputeSmoothNormals(std::span<const Point> points, std::span<const Face> faces,
                                   double creaseDegrees);
// The same normals and indices, worked out on the cores of work in blocks of blockItems
// faces or vertices.
SmoothNormals ComputeSmoothNormals(std::span<const Point> points, std::span<const Face> faces,
                                   double creaseDegrees, ItemWork& work, std::size_t blockItems);

}  // namespace tesslar
