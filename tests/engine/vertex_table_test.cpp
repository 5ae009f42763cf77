#include "facets/vertex_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tesslar {
namespace {

// Distinct points of a grid, a third of them with a coordinate 0.
Point GridPoint(std::size_t i) {
  return {static_cast<double>(i % 7) - 3, static_cast<double>(i / 7 % 11) * 0.5,
          static_cast<double>(i / 77) * 0.25};
}

Point WithNegativeZeros(Point p) {
  for (double& coordinate : p) {
    if (coordinate == 0) coordinate = -0.0;
  }
  return p;
}

TEST(VertexTable, NumbersAndDuplicatesHoldThroughEveryGrowth) {
  constexpr std::size_t kCount = 5000;  // the slots are rehashed at 512, 1024, 2048, 4096
  VertexTable table;
  // All prepared while the table is empty, as a vertex may be prepared before a growth.
  std::vector<VertexTable::Prepared> prepared;
  for (std::size_t i = 0; i < kCount; ++i) prepared.push_back(table.Prepare(GridPoint(i)));
  for (std::size_t i = 0; i < kCount; ++i) {
    ASSERT_EQ(table.Add(prepared[i]), i);
    // A vertex met before keeps its number, right after a growth too, -0 being 0.
    ASSERT_EQ(table.Add(table.Prepare(WithNegativeZeros(GridPoint(i / 2)))), i / 2);
  }
  for (std::size_t i = kCount; i-- > 0;) {
    EXPECT_EQ(table.Add(table.Prepare(GridPoint(i))), i);
    EXPECT_EQ(table.points()[i], GridPoint(i));
  }
  EXPECT_EQ(table.points().size(), kCount);

  table.Clear();
  EXPECT_EQ(table.Add(table.Prepare(GridPoint(kCount - 1))), 0u);
  EXPECT_EQ(table.points().size(), 1u);
}

// Hashes set by hand: every point in the last of the first table's 1,024 slots, so that
// the search wraps round to the first, with one tag for all (only the points tell them
// apart) or each with a tag of its own.
TEST(VertexTable, TellsApartPointsWhoseHashesCollide) {
  constexpr std::size_t kCount = 400;  // too few for a growth
  constexpr std::uint64_t kLastSlot = 1023;
  for (const bool sameTag : {true, false}) {
    SCOPED_TRACE(sameTag ? "one hash for all" : "one slot, a tag each");
    const auto colliding = [sameTag](std::size_t i) {
      const std::uint64_t tag = sameTag ? 0x5EED : i;
      return VertexTable::Prepared{GridPoint(i), (tag << 32) | kLastSlot};
    };
    VertexTable table;
    for (std::size_t i = 0; i < kCount; ++i) ASSERT_EQ(table.Add(colliding(i)), i);
    for (std::size_t i = kCount; i-- > 0;) EXPECT_EQ(table.Add(colliding(i)), i);
    EXPECT_EQ(table.points().size(), kCount);
  }
}

}  // namespace
}  // namespace tesslar
