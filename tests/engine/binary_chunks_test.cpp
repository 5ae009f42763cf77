#include "pipeline/binary_chunks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "chunked_outcome.h"
#include "engine_test_support.h"
#include "tesslar/picture_includes.h"

namespace tesslar {
namespace {

using testing::BinaryFacet;
using testing::BinaryStl;
using testing::Outcome;
using testing::TranslateChunked;
using testing::Way;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

BinaryChunking FacetByFacet() { return BinaryChunking::FacetByFacet(); }
BinaryChunking Chunked(std::size_t chunkFacets, std::int64_t* runFacets = nullptr) {
  return {.chunkFacets = chunkFacets, .fromFacets = 0, .threads = 3, .runFacets = runFacets};
}
TextChunking NoTextChunks() { return TextChunking::LineByLine(); }

// count facets with area and coordinates of many lengths, from the facet from on.
std::vector<BinaryFacet> Facets(int count, int from = 0) {
  std::vector<BinaryFacet> facets;
  for (int i = from; i < from + count; ++i) {
    const float z = static_cast<float>(i) * 0.37f - 3.0f;
    facets.push_back(
        {0, 0, z, 12.5f + static_cast<float>(i) / 7.0f, 1e-7f, z, 0, -3.5f, z * 1e20f});
  }
  return facets;
}
const BinaryFacet kFlat = {0, 0, 0, 1, 1, 1, 2, 2, 2};
// A curved strip of quads of two facets each, which share their vertices, 0 as -0 at
// every other meeting.
std::vector<BinaryFacet> Grid(int rows, int columns) {
  std::vector<BinaryFacet> facets;
  const auto at = [](int r, int c, bool again, float* to) {
    const auto number = [again](float x) { return x == 0 && again ? -0.0f : x; };
    to[0] = number(static_cast<float>(c) * 0.1f);
    to[1] = number(static_cast<float>(r) * 0.3f);
    to[2] = number(static_cast<float>(r * c % 5) * 0.7f);
  };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const bool again = (r + c) % 2 == 1;
      BinaryFacet first{};
      at(r, c, again, &first[0]);
      at(r, c + 1, !again, &first[3]);
      at(r + 1, c, again, &first[6]);
      BinaryFacet second{};
      at(r, c + 1, again, &second[0]);
      at(r + 1, c + 1, !again, &second[3]);
      at(r + 1, c, !again, &second[6]);
      facets.push_back(first);
      facets.push_back(second);
    }
  }
  return facets;
}
std::vector<BinaryFacet> Joined(std::vector<std::vector<BinaryFacet>> parts) {
  std::vector<BinaryFacet> all;
  for (const std::vector<BinaryFacet>& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}
// The facets with coordinate i of facet at set to value.
std::vector<BinaryFacet> With(std::vector<BinaryFacet> facets, std::size_t at, std::size_t i,
                              float value) {
  facets.at(at)[i] = value;
  return facets;
}
std::string WithCount(std::string bytes, std::uint32_t count) {
  for (std::size_t i = 0; i < 4; ++i) bytes[80 + i] = static_cast<char>(count >> (8 * i));
  return bytes;
}

MeshCores OnCores() { return testing::SmallBlocksOnCores(); }

// Plain, with the scene's extents, with aliases, as the window does (extents and
// triangles kept), and as mesh2: plain, smooth and with the file's colours, which take no
// runs but are written on cores all the same.
std::vector<Way> Ways() {
  Way names;
  names.options.names = true;
  Way colours = testing::Mesh2();
  colours.options.colors = true;
  return {Way{},
          testing::WithExtents(),
          names,
          testing::AsTheWindowDoes(),
          testing::Mesh2(),
          testing::Mesh2(true),
          colours};
}

// Chunks of one facet, of a few, and around the 24 facets most fixtures hold: shorter
// than a chunk, exactly one chunk, one facet more or less, a batch end in between.
const std::size_t kChunkFacets[] = {1, 2, 5, 23, 24, 25, 100};

struct BinaryCase {
  const char* name;
  friend void PrintTo(const BinaryCase& c, std::ostream* os) { *os << c.name; }
  std::string input;
};

class BinaryChunkedTranslation : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(BinaryChunkedTranslation, GivesWhatFacetByFacetGives) {
  for (const Way& way : Ways()) {
    const Outcome expected =
        TranslateChunked(GetParam().input, way, NoTextChunks(), FacetByFacet(), MeshCores{});
    for (const std::size_t chunkFacets : kChunkFacets) {
      EXPECT_EQ(
          TranslateChunked(GetParam().input, way, NoTextChunks(), Chunked(chunkFacets), OnCores()),
          expected)
          << "chunks of " << chunkFacets << ", extents " << way.extents << ", names "
          << way.options.names << ", kept triangles " << way.keepTriangles << ", mesh2 "
          << way.options.mesh2 << ", smooth " << way.options.smooth << ", colours "
          << way.options.colors;
    }
  }
}

const std::vector<std::uint16_t> kColours = {0x801f, 0x0000, 0xfc00, 0x83e0, 0x7fff};

INSTANTIATE_TEST_SUITE_P(
    Table, BinaryChunkedTranslation,
    ::testing::Values(
        BinaryCase{"Normal", BinaryStl("solid part", Facets(24))},
        BinaryCase{"OneFacet", BinaryStl("", Facets(1))},
        BinaryCase{"NotFiniteFirst", BinaryStl("", With(Facets(24), 0, 0, kNan))},
        BinaryCase{"NotFiniteAtAChunkEnd", BinaryStl("", With(Facets(24), 4, 8, kInf))},
        BinaryCase{"NotFiniteAtAChunkStart", BinaryStl("", With(Facets(24), 5, 3, -kInf))},
        BinaryCase{"NotFiniteLast", BinaryStl("", With(Facets(24), 23, 5, kNan))},
        BinaryCase{
            "NotFiniteEverywhere",
            BinaryStl("", With(With(With(Facets(24), 1, 0, kNan), 11, 4, kInf), 22, 8, -kNan))},
        BinaryCase{"OnlyNotFinite", BinaryStl("", {{kNan, 0, 0, 0, 0, 0, 0, 0, 0}})},
        BinaryCase{"FlatFacetsFirst",
                   BinaryStl("solid f", Joined({{kFlat, kFlat, kFlat}, Facets(21)}))},
        BinaryCase{
            "FlatFacetsAfterTheFirstWithArea",
            BinaryStl("",
                      Joined({Facets(3), {kFlat, kFlat}, Facets(10, 3), {kFlat}, Facets(8, 13)}))},
        BinaryCase{"OnlyFlatFacets", BinaryStl("", std::vector<BinaryFacet>(24, kFlat))},
        BinaryCase{"FlatAndNotFiniteFirst",
                   BinaryStl("", Joined({{kFlat}, With(Facets(23), 0, 1, kNan)}))},
        BinaryCase{"CountTooLarge", WithCount(BinaryStl("", Facets(24)), 1000)},
        BinaryCase{"CountTooSmall", WithCount(BinaryStl("", Facets(24)), 3)},
        BinaryCase{"FileCut", BinaryStl("", Facets(24)).substr(0, 84 + 50 * 20 + 17)},
        BinaryCase{"BytesAfterTheFacets", BinaryStl("", Facets(24)) + "\n\n\n"},
        BinaryCase{"HeaderColour",
                   BinaryStl("solid part COLOR=\x10\x80\xf0\xff", Facets(24), kColours)},
        BinaryCase{"AttributeColours", BinaryStl("", Facets(24), kColours)},
        BinaryCase{"ManyFacets", BinaryStl("solid big", Facets(1000))},
        BinaryCase{"SharedVertices", BinaryStl("solid grid", Grid(5, 6))},
        BinaryCase{"SharedVerticesWithFlatAndNotFinite",
                   BinaryStl("", Joined({Grid(2, 3), {kFlat}, With(Grid(2, 4), 5, 1, kNan)}))}));

// Chunks of the default size, and a last one of a few facets.
TEST(BinaryChunkedTranslation, LargeChunksGiveWhatFacetByFacetGives) {
  const std::string bytes = BinaryStl("solid big", Facets(2 * 4096 + 3));
  const BinaryChunking chunked = Chunked(BinaryChunking{}.chunkFacets);
  for (const Way& way : {Way{}, testing::WithExtents(), testing::Mesh2(true)}) {
    EXPECT_EQ(TranslateChunked(bytes, way, NoTextChunks(), chunked, OnCores()),
              TranslateChunked(bytes, way, NoTextChunks(), FacetByFacet(), MeshCores{}))
        << "extents " << way.extents << ", mesh2 " << way.options.mesh2;
  }
}

// The pictures' mesh2 copy of a large include takes runs on cores too, and is the one
// facet by facet gives.
TEST(BinaryChunkedTranslation, GivesThePictureCopyFacetByFacetGives) {
  const std::string bytes = BinaryStl("solid grid", Grid(100, 60));
  ASSERT_GT(bytes.size(), kPictureCopyBytes);
  Way way;
  way.pictureCopy = true;
  std::int64_t runFacets = 0;
  const Outcome chunked =
      TranslateChunked(bytes, way, NoTextChunks(), Chunked(512, &runFacets), OnCores());
  EXPECT_EQ(chunked, TranslateChunked(bytes, way, NoTextChunks(), FacetByFacet(), MeshCores{}));
  EXPECT_NE(chunked.pictureCopy.find(" = mesh2 {"), std::string::npos);
  EXPECT_EQ(runFacets, 12000 - 512);  // all but the first chunk, which declares the solid
}

TEST(BinaryChunkedTranslation, TakesRunsOnlyWhereEveryListenerCan) {
  const std::string bytes = BinaryStl("", Joined({{kFlat}, Facets(99)}));
  std::int64_t plain = 0;
  TranslateChunked(bytes, Way{}, NoTextChunks(), Chunked(10, &plain), OnCores());
  // The first chunk holds the flat facet before the solid is declared.
  EXPECT_EQ(plain, 90);
  std::int64_t forAView = 0;
  TranslateChunked(bytes, testing::AsTheWindowDoes(), NoTextChunks(), Chunked(10, &forAView),
                   OnCores());
  EXPECT_EQ(forAView, 90);
  std::int64_t withNotFinite = 0;
  TranslateChunked(BinaryStl("", With(Facets(100), 55, 2, kNan)), testing::WithExtents(),
                   NoTextChunks(), Chunked(10, &withNotFinite), OnCores());
  // Before the first facet with area the solid is not declared either.
  EXPECT_EQ(withNotFinite, 80);
  // mesh2 on cores too, but neither without cores nor with colours, which runs lack.
  std::int64_t mesh2 = 0;
  TranslateChunked(bytes, testing::Mesh2(), NoTextChunks(), Chunked(10, &mesh2), OnCores());
  EXPECT_EQ(mesh2, 90);
  std::int64_t none = 0;
  TranslateChunked(bytes, testing::Mesh2(), NoTextChunks(), Chunked(10, &none), MeshCores{});
  Way colours = testing::Mesh2();
  colours.options.colors = true;
  TranslateChunked(bytes, colours, NoTextChunks(), Chunked(10, &none), OnCores());
  EXPECT_EQ(none, 0);
}

}  // namespace
}  // namespace tesslar
