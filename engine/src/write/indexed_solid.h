#pragma once
// The indexed form of one solid gathered on several cores: runs of facets in indexed form
// (IndexedRun, each deduplicated on the thread that read it) are appended as they come,
// and at the solid's end the vertices of all of them are numbered across the cores, in
// the order first met, with the decimals first read: the numbers and the decimals a
// VertexTable fed facet by facet gives. Memory: per vertex of a run 48 bytes, per face
// 12, and while numbering 16 more per vertex of a run.

#include <cstddef>

#include "base/item_work.h"
#include "base/pod_vector.h"
#include "facets/indexed_run.h"

namespace tesslar {

class IndexedSolid {
 public:
  // The runs' vertices taken once, their faces over them.
  void Append(const IndexedRun& run);
  std::size_t Faces() const { return faces_.size(); }

  // Numbers the vertices of every run appended: then points and decimals hold each
  // distinct vertex once, in the order first met, and faces refer to them. Items are
  // handed to work in blocks of blockItems.
  void Number(ItemWork& work, std::size_t blockItems);

  const PodVector<Point>& points() const { return points_; }
  const PodVector<Decimals>& decimals() const { return decimals_; }
  const PodVector<Face>& faces() const { return faces_; }
  // Forgets the solid and gives the memory back.
  void Clear();

 private:
  PodVector<Point> points_;
  PodVector<Decimals> decimals_;
  PodVector<Face> faces_;
};

}  // namespace tesslar
