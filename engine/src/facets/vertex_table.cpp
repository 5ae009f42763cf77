/*
 * Numbers distinct points from 0 in the order first met, through a hash table probed slot by slot.
 * A slot joins the hash's upper 32 bits with the point's number plus 1, so that 0 marks an empty
 * one. The points lie in an array of their own, from which growing rebuilds the slots.
 */
#include "facets/vertex_table.h"

#include <algorithm>
#include <stdexcept>

namespace tesslar {

namespace {

constexpr std::uint64_t kTagBits = ~std::uint64_t{0} << 32;

}  // namespace

std::uint32_t VertexTable::Add(const Prepared& prepared) {
  // At least half the slots stay empty, so the probe below always ends: with 512 points in 1024
  // slots, the next call doubles them.
  if (2 * (points_.size() + 1) > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t tag = prepared.hash & kTagBits;
  for (std::size_t slot = prepared.hash & mask;; slot = (slot + 1) & mask) {
    const std::uint64_t taken = slots_[slot];
    if (taken == 0) {
      if (points_.size() >= UINT32_MAX - 1) throw std::length_error("too many vertices in a solid");
      points_.push_back(prepared.point);
      slots_[slot] = tag | points_.size();
      return static_cast<std::uint32_t>(points_.size() - 1);
    }
    const auto number = static_cast<std::uint32_t>(taken);
    // Differing tags spare a look at the point; equal ones still need the comparison.
    if ((taken & kTagBits) == tag && points_[number - 1] == prepared.point) return number - 1;
  }
}

void VertexTable::Grow() {
  // Doubling from 1024 keeps the count a power of two, as the masks require.
  slots_.assign(slots_.empty() ? 1024 : 2 * slots_.size(), 0);
  const std::size_t mask = slots_.size() - 1;
  // The slots are written in no order: each is fetched a few points ahead.
  constexpr std::size_t kAhead = 16;
  std::uint64_t hashes[kAhead];
  for (std::size_t i = 0; i < kAhead && i < points_.size(); ++i) {
    hashes[i] = HashOf(points_[i]);
    __builtin_prefetch(&slots_[hashes[i] & mask], 1);
  }
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const std::uint64_t hash = hashes[i % kAhead];
    if (i + kAhead < points_.size()) {
      // Point i's hash has just been taken out, so its place can hold that of point i + 16.
      hashes[i % kAhead] = HashOf(points_[i + kAhead]);
      __builtin_prefetch(&slots_[hashes[i % kAhead] & mask], 1);
    }
    std::size_t slot = hash & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = (hash & kTagBits) | (i + 1);
  }
}

void VertexTable::Reset() {
  points_.Resize(0);
  std::fill(slots_.begin(), slots_.end(), 0);
}

void VertexTable::Clear() {
  points_.clear();
  slots_ = {};  // the memory too
}

}  // namespace tesslar
