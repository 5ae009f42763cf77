#include "pipeline/text_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "chunked_outcome.h"
#include "engine_test_support.h"
#include "facets/progress_report.h"
#include "run/file_translation.h"
#include "tesslar/extents.h"
#include "tesslar/picture_includes.h"

namespace tesslar {
namespace {

using testing::ReadFile;
using testing::WriteFile;

using testing::Outcome;
using testing::Way;
using testing::WithExtents;

// Line by line the plain path, in chunks the indexed form on cores too.
Outcome Translate(const std::string& bytes, const Way& way, const TextChunking& chunking,
                  std::vector<std::string>* calls = nullptr) {
  const bool lineByLine = chunking.fromFileBytes == UINT64_MAX;
  return testing::TranslateChunked(bytes, way, chunking, BinaryChunking::FacetByFacet(),
                                   lineByLine ? MeshCores{} : testing::SmallBlocksOnCores(), calls);
}

// With the size limit at the largest 64-bit value, no test file is big enough to be read in
// chunks.
TextChunking LineByLine() { return {.fromFileBytes = UINT64_MAX}; }
// A limit of 0 sends even a file of a few bytes through the chunks. The three workers are fixed,
// so the setup does not depend on the machine. runFacets receives the number of facets taken as
// runs, and stays null where just the outcome matters.
TextChunking Chunked(std::size_t chunkBytes, std::int64_t* runFacets = nullptr) {
  return {.chunkBytes = chunkBytes, .fromFileBytes = 0, .workers = 3, .runFacets = runFacets};
}

// The ways a file is translated: plain, with the scene's extents, with aliases, as the
// window does (extents and triangles kept), and as mesh2, plain and smooth.
std::vector<Way> Ways() {
  Way names;
  names.options.names = true;
  return {Way{},
          WithExtents(),
          names,
          testing::AsTheWindowDoes(),
          testing::Mesh2(),
          testing::Mesh2(true)};
}

// Chunk sizes that put the ends of chunks everywhere in lines of the usual length, one
// byte among them, which is never a whole line.
const std::size_t kChunkSizes[] = {1, 13, 50, 97, 256, 1000};

void ExpectSameBothWays(const std::string& bytes) {
  for (const Way& way : Ways()) {
    const Outcome expected = Translate(bytes, way, LineByLine());
    for (const std::size_t chunkBytes : kChunkSizes) {
      EXPECT_EQ(Translate(bytes, way, Chunked(chunkBytes)), expected)
          << "chunks of " << chunkBytes << ", extents " << way.extents << ", names "
          << way.options.names << ", kept triangles " << way.keepTriangles << ", mesh2 "
          << way.options.mesh2 << ", smooth " << way.options.smooth;
    }
  }
}

// The coordinates are taken as they come, so a case can pass too few numbers or text that is no
// number.
std::string Vertex(const std::string& xyz) { return "      vertex " + xyz + "\r\n"; }
// The table's cases search for these exact indents and line ends in order to remove or change
// them; a change here must be made there too.
std::string Facet(const std::string& a, const std::string& b, const std::string& c) {
  return "   facet normal 0 0 1\r\n    outer loop\r\n" + Vertex(a) + Vertex(b) + Vertex(c) +
         "    endloop\r\n   endfacet\r\n";
}
// count facets with area, each a little apart.
std::string Facets(int count, int from = 0) {
  std::string text;
  for (int i = from; i < from + count; ++i) {
    // The height tells the facets apart: i = 50 gives the corners 0 0 50.5, 12.5 0 50.5 and 0 -3.5
    // 50.5. Passing another from to each stretch lets a lost, doubled or misplaced facet show in
    // the outcome.
    const std::string z = std::to_string(i) + ".5";
    text += Facet("0 0 " + z, "1.25e+001 0 " + z, "0 -3.5 " + z);
  }
  return text;
}
std::string Solid(const std::string& name, const std::string& body) {
  return "solid " + name + "\r\n" + body + "endsolid " + name + "\r\n";
}
// Goes on behind the inserted text, so to may contain from: BlankLines turns one CR LF into three,
// which would never end if the search began again at the front. from must not be empty.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A curved strip of rows by columns quads, two facets each, whose facets share their
// vertices; a vertex met again is spelt another way (0 as -0, 1.5 as 1.50e+000), as the
// first spelling is the one the indexed form keeps.
std::string Grid(int rows, int columns) {
  const auto number = [](int i, bool again) {
    if (i == 0) return std::string(again ? "-0" : "0");
    const std::string text = std::to_string(i) + ".5";
    return again ? text + "0e+000" : text;
  };
  const auto point = [&](int r, int c, bool again) {
    return number(c, again) + " " + number(r, again) + " " + number(r * c % 7, again);
  };
  std::string text;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const bool again = (r + c) % 2 == 1;
      text += Facet(point(r, c, again), point(r, c + 1, !again), point(r + 1, c, again));
      text += Facet(point(r, c + 1, again), point(r + 1, c + 1, !again), point(r + 1, c, !again));
    }
  }
  return text;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct StructureCase {
  const char* name;
  // Prints the name in place of the input, which may run to thousands of bytes.
  friend void PrintTo(const StructureCase& c, std::ostream* os) { *os << c.name; }
  std::string input;
};

// The table's tests are listed under Table/ChunkedTranslation, apart from the plain TESTs of the
// same suite name further down, which do not use this class.
class ChunkedTranslation : public ::testing::TestWithParam<StructureCase> {};

TEST_P(ChunkedTranslation, GivesWhatLineByLineGives) { ExpectSameBothWays(GetParam().input); }

// Its three corners lie on one line, so the facet has no area.
const std::string kFlat = Facet("0 0 0", "1 1 1", "2 2 2");
// 300 ones, about 1.1e299: far longer than a usual number, yet still within the range of a double.
const std::string kWide = std::string(300, '1');

INSTANTIATE_TEST_SUITE_P(
    Table, ChunkedTranslation,
    ::testing::Values(
        StructureCase{"SeveralSolids", Solid("a", Facets(12)) + Solid("b", Facets(9, 40)) +
                                           Solid("", Facets(15, 80))},
        StructureCase{"SharedVertices", Solid("grid", Grid(6, 5)) + Solid("again", Grid(3, 4))},
        StructureCase{"SharedVerticesWithFlatFacets",
                      Solid("grid", Grid(3, 4) + kFlat + Grid(2, 3) + kFlat)},
        StructureCase{"SolidsWithoutEndsolid",
                      "solid a\r\n" + Facets(10) + "solid b\r\n" + Facets(10, 20)},
        StructureCase{"FlatFacetsFirst", Solid("f", kFlat + kFlat + kFlat + Facets(20))},
        StructureCase{"OnlyFlatFacets", Solid("f", kFlat + kFlat + kFlat) + Solid("g", Facets(6))},
        StructureCase{
            "FacetWithoutEndloop",
            Solid("a", Facets(6) + Replaced(Facets(1, 50), "    endloop\r\n", "") + Facets(6, 60))},
        StructureCase{"FourthVertex", Solid("a", Facets(6) +
                                                     Replaced(Facets(1, 50), "    endloop",
                                                              Vertex("9 9 9") + "    endloop") +
                                                     Facets(6, 60))},
        StructureCase{"TwoVertices",
                      Solid("a", Facets(6) + Replaced(Facets(1, 50), Vertex("0 -3.5 50.5"), "") +
                                     Facets(6, 60))},
        StructureCase{"VertexAndEndloopOutsideFacets",
                      Solid("a", Facets(6) + Vertex("1 2 3") + "endloop\r\n" + Facets(6, 60))},
        StructureCase{"OuterLoopTwice",
                      Solid("a", Facets(4) + "outer loop\r\n" + Vertex("1 2 3") + Facets(4, 9))},
        StructureCase{"NumbersPovRayRefuses",
                      Solid("a", Facets(5) + Facet("1,5 0 0", "1 2 3", "4 5 6") +
                                     Facet("nan 0 1", "1 2 3", "4 5 6") +
                                     Facet("1 2", "1 2 3", "4 5 6") + Facets(5, 20))},
        StructureCase{
            "WideNumbers",
            Solid("a", Facets(5) + Facet(kWide + " 0 0", "1 2 3", "4 5 6") +
                           Facet("1e400 0 0", "1 2 3", "4 5 6") +
                           Facet("1e-400 0 0", "1 2 3", "4 5 6") +
                           Facet("2.5e+001 1e+099 -1e-099", "1 2 3", "4 5 6") + Facets(5, 20))},
        // Within the range of a double, so within a run, but not of a float: no corner
        // for the view.
        StructureCase{"NumbersBeyondAFloat",
                      Solid("a", Facets(5) + Facet("1e+039 0 0", "1 2 3", "4 5 6") + Facets(3, 10) +
                                     Facet("0 -3.5e38 1e-50", "1 2 3", "4 5 6") + Facets(5, 20))},
        StructureCase{"CrOnlyLineEnds", Replaced(Solid("a", Facets(20)), "\r\n", "\r")},
        StructureCase{"LfOnlyLineEnds", Replaced(Solid("a", Facets(20)), "\r\n", "\n")},
        StructureCase{"MixedLineEnds",
                      Solid("a", Facets(5) + Replaced(Facets(5, 10), "\r\n", "\r") +
                                     Replaced(Facets(5, 20), "\r\n", "\n") +
                                     Replaced(Facets(5, 30), "\r\n", "\n\r") + Facets(5, 40))},
        StructureCase{
            "LineLongerThanAChunk",
            Solid("a", Facets(5) + "   facet normal " + std::string(3000, '7') + "\r\n" +
                           Facets(5, 10) + Vertex(std::string(2000, '1')) + Facets(5, 20))},
        StructureCase{"NoFinalLineEnd", "solid a\r\n" + Facets(10) + "endsolid a"},
        StructureCase{"FinalFacetWithoutLineEnd", "solid a\r\n" + Facets(10) +
                                                      "outer loop\r\nvertex 1 2 3\r\nvertex 3 4 "
                                                      "5\r\nvertex 0 0 9\r\nendloop"},
        StructureCase{"BlankLines", Replaced(Solid("a", Facets(10)), "\r\n", "\r\n\r\n  \t\r\n")},
        StructureCase{
            "UpperCaseKeywords",
            "SOLID A\r\n" +
                Replaced(Replaced(Replaced(Facets(10), "outer", "OUTER"), "vertex", "Vertex"),
                         "endloop", "ENDLOOP") +
                "ENDSOLID\r\n"},
        StructureCase{"LooseFacetsAndStrayEndsolid",
                      Facets(5) + "endsolid\r\n" + Solid("a", Facets(5, 10)) + Facets(5, 20)},
        StructureCase{"EmptySolids", Solid("a", "") + Solid("b", Facets(8)) + Solid("c", "")},
        StructureCase{"TabsAndSigns",
                      Solid("a", Replaced(Facets(10), " 0 ", "\t+0.000e+00\t") + Facets(5, 50))},
        StructureCase{"NotStl", std::string(5000, 'x') + "\n" + std::string(100, 'y')}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A SolidWorks-style file damaged at random places, seeded: every line may be dropped,
// doubled, cut, given another line end or case, or replaced by a line of another kind.
std::string DamagedFile(std::uint32_t seed) {
  // A seed gives the same file again under the same standard library; the C++ standard fixes the
  // generator's numbers but not how the distributions use them.
  std::mt19937 random(seed);
  const std::vector<std::string> strays = {"solid stray\r\n",
                                           "endsolid\r\n",
                                           "outer loop\r\n",
                                           "endloop\r\n",
                                           "vertex 1 2\r\n",
                                           "vertex 1e400 0 0\r\n",
                                           "\r\n",
                                           "\r",
                                           "vertex 1 2 3\r\n",
                                           "vertex " + kWide + " 0 0\r\n",
                                           "facet\n",
                                           "   ENDLOOP\r\n"};
  const std::string clean = testing::StlText({"one", "two", "three"}, 60);
  std::string damaged;
  std::size_t at = 0;
  while (at < clean.size()) {
    std::size_t end = clean.find("\r\n", at);
    // The line end stays with its line, so dropping or doubling a line takes the line end along. A
    // last piece without one runs to the end of the text.
    end = end == std::string::npos ? clean.size() : end + 2;
    std::string line = clean.substr(at, end - at);
    at = end;
    // Seven of the forty values do damage, so about one line in six is hit and regular stretches
    // remain between the hits.
    switch (std::uniform_int_distribution<int>(0, 39)(random)) {
      case 0:
        line.clear();
        break;
      case 1:
        line += line;
        break;
      case 2:
        // The cut takes the line end too, so what is left runs into the next line: endloop with
        // its CR LF, nine bytes, becomes endl.
        line.resize(line.size() / 2);
        break;
      case 3:
        line = Replaced(line, "\r\n", "\r");
        break;
      case 4:
        line = Replaced(line, "\r\n", "\n");
        break;
      case 5:
        std::transform(line.begin(), line.end(), line.begin(),
                       [](char c) { return static_cast<char>(std::toupper(c)); });
        break;
      case 6:
        line = strays[std::uniform_int_distribution<std::size_t>(0, strays.size() - 1)(random)];
        break;
      default:
        break;
    }
    damaged += line;
  }
  return damaged;
}

TEST(ChunkedTranslationOfDamagedFiles, GivesWhatLineByLineGives) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string bytes = DamagedFile(seed);
    for (const Way& way :
         {Way{}, WithExtents(), testing::AsTheWindowDoes(), testing::Mesh2(true)}) {
      const Outcome expected = Translate(bytes, way, LineByLine());
      for (const std::size_t chunkBytes : {61u, 509u, 4096u}) {
        EXPECT_EQ(Translate(bytes, way, Chunked(chunkBytes)), expected)
            << "chunks of " << chunkBytes << ", extents " << way.extents << ", kept triangles "
            << way.keepTriangles << ", mesh2 " << way.options.mesh2;
      }
    }
  }
}

// Chunks of the usual size over a file read ahead by the disk, where a stretch of CR
// line ends longer than a chunk hands the rest of the file, still to be read, to the
// line-by-line reading.
TEST(ChunkedTranslation, HandsTheRestOfALargeFileOnWhereNoLfIsInReach) {
  // The three stretches have heights from 0.5 to 9999.5, from 10000.5 to 13999.5 and from 20000.5
  // to 22999.5, so no facet of one looks like a facet of another.
  const std::string crOnly = Replaced(Facets(4000, 10000), "\r\n", "\r");
  const std::string bytes =
      "solid big\r\n" + Facets(10000) + crOnly + Facets(3000, 20000) + "endsolid big\r\n";
  // Guards the setup: with a larger default chunk the CR stretch might fit into one, and the test
  // would pass without meeting its case.
  ASSERT_GT(crOnly.size(), TextChunking{}.chunkBytes);
  ASSERT_GT(bytes.size(), std::size_t{2} << 20);
  std::int64_t runFacets = 0;
  const TextChunking chunking = Chunked(TextChunking{}.chunkBytes, &runFacets);
  EXPECT_EQ(Translate(bytes, WithExtents(), chunking),
            Translate(bytes, WithExtents(), LineByLine()));
  // Those of the chunks after the first, where the solid is declared line by line, and
  // none after the CR line ends.
  EXPECT_GT(runFacets, 5000);
  // The first stretch has 10000 facets. A count that high would mean that facets of the opening
  // chunk, or some from the CR stretch onward, were taken as runs as well.
  EXPECT_LT(runFacets, 10000);
}

// The progress within a run is told about as often as line by line, once per block, not
// once for the whole run.
TEST(ChunkedTranslation, TellsTheProgressOfARunAboutBlockByBlock) {
  const std::string bytes = Solid("a", Facets(12000));
  std::int64_t runFacets = 0;
  std::vector<std::string> calls;
  Translate(bytes, Way{}, Chunked(std::size_t{256} << 10, &runFacets), &calls);
  // Without this the limits below could be met by a file read mostly line by line, which says
  // nothing of progress within a run.
  ASSERT_GT(runFacets, 6000);
  std::int64_t told = 0;
  for (const std::string& call : calls) {
    if (!call.starts_with("progress ")) continue;
    // The byte count follows the nine characters of "progress ".
    const std::int64_t now = std::stoll(call.substr(9));
    // told starts at 0, so the first report is held to the same limit, counted from the start of
    // the file.
    EXPECT_LE(now - told, ProgressReport::kBlock + 8192) << "after " << told;
    told = now;
  }
  // The last report must reach the file's full size. This also fails when no progress was told at
  // all, as told is then still 0.
  EXPECT_EQ(told, static_cast<std::int64_t>(bytes.size()));
}

// The pictures' mesh2 copy of a large include takes runs on cores too, and is the one
// line by line gives, as is the include beside it.
TEST(ChunkedTranslation, GivesThePictureCopyLineByLineGives) {
  const std::string bytes = Solid("grid", Grid(60, 40)) + Solid("b", Facets(500));
  ASSERT_GT(bytes.size(), kPictureCopyBytes);
  Way way;
  way.pictureCopy = true;
  std::int64_t runFacets = 0;
  const Outcome chunked = Translate(bytes, way, Chunked(std::size_t{64} << 10, &runFacets));
  EXPECT_EQ(chunked, Translate(bytes, way, LineByLine()));
  EXPECT_NE(chunked.pictureCopy.find(" = mesh2 {"), std::string::npos);
  EXPECT_GT(runFacets, 4000);
}

// Every listener takes runs, mesh2 on cores too, so that the work goes to other cores;
// mesh2 without cores keeps the file line by line.
TEST(ChunkedTranslation, TakesRunsOnlyWhereEveryListenerCan) {
  const std::string bytes = Solid("a", Facets(200)) + Solid("b", Facets(200, 300));
  for (const Way& way : Ways()) {
    std::int64_t runFacets = 0;
    Translate(bytes, way, Chunked(4096, &runFacets));
    // Only the chunks in which a solid begins go line by line.
    EXPECT_GT(runFacets, 300) << "extents " << way.extents << ", names " << way.options.names
                              << ", kept triangles " << way.keepTriangles << ", mesh2 "
                              << way.options.mesh2;
  }
  std::int64_t withoutCores = 0;
  testing::TranslateChunked(bytes, testing::Mesh2(), Chunked(4096, &withoutCores),
                            BinaryChunking::FacetByFacet(), MeshCores{});
  EXPECT_EQ(withoutCores, 0);
}

}  // namespace
}  // namespace tesslar
