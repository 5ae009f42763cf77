#include "write/indexed_solid.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace tesslar {

namespace {

// The vertices are split by the top bits of their hashes into parts that are looked up
// independently, each on one core; equal vertices fall into one part.
constexpr unsigned kPartBits = 8;
constexpr std::size_t kParts = std::size_t{1} << kPartBits;

std::size_t PartOf(std::uint64_t hash) { return hash >> (64 - kPartBits); }

// The items of blocks of blockItems each: [first, end) of block b.
struct Blocks {
  std::size_t items;
  std::size_t size;
  std::size_t Count() const { return (items + size - 1) / size; }
  std::size_t First(std::size_t b) const { return b * size; }
  std::size_t End(std::size_t b) const { return std::min(items, (b + 1) * size); }
};

}  // namespace

void IndexedSolid::Append(const IndexedRun& run) {
  const auto base = static_cast<std::uint32_t>(points_.size());
  if (points_.size() + run.points.size() >= UINT32_MAX - 1) {
    throw std::length_error("too many vertices in a solid");
  }
  points_.Append(run.points.data(), run.points.size());
  decimals_.Append(run.decimals.data(), run.decimals.size());
  const std::size_t first = faces_.size();
  faces_.Resize(first + run.faces.size());
  Face* const to = faces_.data() + first;
  for (std::size_t f = 0; f < run.faces.size(); ++f) {
    to[f] = {run.faces[f][0] + base, run.faces[f][1] + base, run.faces[f][2] + base};
  }
}

void IndexedSolid::Number(ItemWork& work, std::size_t blockItems) {
  const std::size_t units = points_.size();  // the vertices of the runs, some equal
  if (units == 0) return;
  const Blocks blocks{units, std::max<std::size_t>(blockItems, 1)};
  const std::size_t blockCount = blocks.Count();
  const std::size_t parts = blockCount == 1 ? 1 : kParts;
  const auto partOf = [&](std::uint64_t hash) { return parts == 1 ? 0 : PartOf(hash); };

  // Not set here: every element is written before it is read.
  PodVector<std::uint64_t> hashes;
  hashes.Resize(units);
  // Per block the count of its vertices in each part, then where they go in order.
  std::vector<std::uint32_t> placed(blockCount * parts, 0);
  work.ForEach(blockCount, [&](std::size_t b) {
    std::uint32_t* const counts = placed.data() + b * parts;
    for (std::size_t u = blocks.First(b); u < blocks.End(b); ++u) {
      hashes[u] = VertexTable::HashOf(points_[u]);
      ++counts[partOf(hashes[u])];
    }
  });
  // The vertices part by part, each part in the order of the runs.
  std::vector<std::size_t> partStart(parts + 1, 0);
  {
    std::uint32_t at = 0;
    for (std::size_t p = 0; p < parts; ++p) {
      partStart[p] = at;
      for (std::size_t b = 0; b < blockCount; ++b) {
        const std::uint32_t count = placed[b * parts + p];
        placed[b * parts + p] = at;
        at += count;
      }
    }
    partStart[parts] = at;
  }
  PodVector<std::uint32_t> order;
  order.Resize(units);
  work.ForEach(blockCount, [&](std::size_t b) {
    std::uint32_t* const next = placed.data() + b * parts;
    for (std::size_t u = blocks.First(b); u < blocks.End(b); ++u) {
      order[next[partOf(hashes[u])]++] = static_cast<std::uint32_t>(u);
    }
  });
  placed = {};

  // For each vertex the first equal one: a part's are met in order, so the first kept
  // in its table is the first of the solid.
  PodVector<std::uint32_t> first;
  first.Resize(units);
  work.ForEach(parts, [&](std::size_t p) {
    const std::size_t count = partStart[p + 1] - partStart[p];
    if (count == 0) return;
    const std::size_t slotCount = std::bit_ceil(2 * count);
    const std::size_t mask = slotCount - 1;
    std::vector<std::uint32_t> slots(slotCount, 0);  // the number + 1 of a vertex
    for (std::size_t i = partStart[p]; i < partStart[p + 1]; ++i) {
      const std::uint32_t u = order[i];
      const std::uint64_t hash = hashes[u];
      for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t taken = slots[slot];
        if (taken == 0) {
          slots[slot] = u + 1;
          first[u] = u;
          break;
        }
        if (hashes[taken - 1] == hash && points_[taken - 1] == points_[u]) {
          first[u] = taken - 1;
          break;
        }
      }
    }
  });
  hashes.clear();

  // The distinct vertices numbered in the order of the runs: order now holds each
  // vertex's number.
  std::vector<std::uint32_t> distinctBefore(blockCount + 1, 0);
  work.ForEach(blockCount, [&](std::size_t b) {
    std::uint32_t count = 0;
    for (std::size_t u = blocks.First(b); u < blocks.End(b); ++u) count += first[u] == u;
    distinctBefore[b + 1] = count;
  });
  for (std::size_t b = 0; b < blockCount; ++b) distinctBefore[b + 1] += distinctBefore[b];
  const std::size_t distinct = distinctBefore[blockCount];
  work.ForEach(blockCount, [&](std::size_t b) {
    std::uint32_t number = distinctBefore[b];
    for (std::size_t u = blocks.First(b); u < blocks.End(b); ++u) {
      if (first[u] == u) order[u] = number++;
    }
  });
  const Blocks faceBlocks{faces_.size(), blocks.size};
  work.ForEach(faceBlocks.Count(), [&](std::size_t b) {
    for (std::size_t f = faceBlocks.First(b); f < faceBlocks.End(b); ++f) {
      for (std::uint32_t& corner : faces_[f]) corner = order[first[corner]];
    }
  });
  if (distinct == units) return;  // every vertex distinct: they stand in order already

  // In place, in the order of the runs: a vertex moves to its number, which is never
  // greater than where it stands, so none is overwritten before it has moved. One pass
  // on this thread keeps the solid's memory as it is.
  for (std::size_t u = 0; u < units; ++u) {
    if (first[u] != u) continue;
    points_[order[u]] = points_[u];
    decimals_[order[u]] = decimals_[u];
  }
  points_.Resize(distinct);
  decimals_.Resize(distinct);
}

void IndexedSolid::Clear() {
  points_.clear();
  decimals_.clear();
  faces_.clear();
}

}  // namespace tesslar
