/*
 * Checks how binary STL files become include files: each fixture test translates bytes through
 * Translate and compares the text written, then reads the counters, sink and observer calls that
 * the translation left behind. What decides between binary and text is the size, 84 bytes plus 50
 * per facet, against the count in bytes 80 to 83. The last test puts that rule to
 * BinaryStlFacetCount directly, with no file translated.
 */
#include "read/binary_stl.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "facets/facet.h"
#include "run/file_translation.h"

namespace tesslar {
namespace {

using testing::BinaryFacet;
using testing::Crlf;

using testing::BinaryStl;

class BinaryStlTranslation : public ::testing::Test, protected testing::TranslationFixture {
 protected:
  BinaryStlTranslation() : TranslationFixture("part") {}
  // The include file after its head, of mesh 4.
  std::string Translate(const std::string& bytes) {
    // Qualified, since this class's one-argument Translate hides the inherited one.
    const std::string include = TranslationFixture::Translate(bytes, 4);
    // An empty include has no head to cut and is passed on, so a test can compare it with "".
    return include.empty() ? include : std::string(testing::AfterHeadLines(include, 5));
  }
};

TEST_F(BinaryStlTranslation, FileWithSolidHeaderIsReadAsBinary) {
  // The values probe the number texts: the shortest that reads back as the same float (0.33333334
  // for a third), an exponent for 1e20, the sign of -0 kept, and 16777216 written out.
  const std::string bytes =
      BinaryStl("solid part", {{1, 2, 3, 0.1f, -2.5f, 1e20f, 0, -0.0f, 16777216.0f},
                               {4, 5, 6, 7, 8, 9, 1.0f / 3, 100, 1e-7f}});
  const std::string body = Translate(bytes);

  EXPECT_EQ(body, Crlf("#declare SW_Mesh_4 = mesh {\n"
                       "   triangle {\n"
                       "      < 1 , 2 , 3 > ,\n"
                       "      < 0.1 , -2.5 , 1e+20 > ,\n"
                       "      < 0 , -0 , 16777216 >\n"
                       "   }\n"
                       "   triangle {\n"
                       "      < 4 , 5 , 6 > ,\n"
                       "      < 7 , 8 , 9 > ,\n"
                       "      < 0.33333334 , 100 , 1e-07 >\n"
                       "   }\n"
                       "}  // Ende SW_Mesh\n"));
  EXPECT_EQ(sink.meshes, std::vector<std::string>{"4/1 " + includePath});
  EXPECT_EQ(counters.Rows, 3);  // the header and one per facet
  EXPECT_EQ(counters.Triangles, 2);
  EXPECT_EQ(counters.BytesRead, static_cast<std::int64_t>(bytes.size()));
  // The order of the calls counts too; 184 is the whole file, 84 + 2 x 50 bytes.
  EXPECT_EQ(observer.calls,
            (std::vector<std::string>{"rows 3", "triangles 2", "progress 184", "refresh"}));
}

TEST_F(BinaryStlTranslation, FacetsWithNonFiniteCoordinatesAreDroppedAndCounted) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The bad values stand in the first and the last of the nine coordinates. The facet between has
  // area only because its last z is 0: with 3 its corners would lie on a line.
  const std::string body = Translate(BinaryStl("", {{nan, 0, 0, 0, 0, 0, 0, 0, 0},
                                                    {1, 1, 1, 2, 2, 2, 3, 3, 0},
                                                    {0, 0, 0, 0, 0, 0, 0, 0, -inf}}));

  EXPECT_EQ(body, Crlf("#declare SW_Mesh_4 = mesh {\n   triangle {\n      < 1 , 1 , 1 > ,\n"
                       "      < 2 , 2 , 2 > ,\n      < 3 , 3 , 0 >\n   }\n}  // Ende SW_Mesh\n"));
  // Dropped facets still count as rows: the header and three facets.
  EXPECT_EQ(counters.Rows, 4);
  EXPECT_EQ(counters.Triangles, 1);
  // One warning gathers both facets, numbered from 1 by their place in the file.
  EXPECT_EQ(
      observer.calls.back(),
      "warning Datei " + inputPath +
          " ist fehlerhaft:\nFacette 1: Koordinate ist keine endliche Zahl, Facette ausgelassen"
          "\nFacette 3: Koordinate ist keine endliche Zahl, Facette ausgelassen");
}

TEST_F(BinaryStlTranslation, NoFacetsGivesNoMesh) {
  EXPECT_EQ(Translate(BinaryStl("solid", {})), "");
  EXPECT_TRUE(sink.meshes.empty());
  EXPECT_EQ(counters.BytesRead, 84);
}

TEST_F(BinaryStlTranslation, TextWhoseSizeLooksBinaryStaysText) {
  // 134 bytes = 84 + 50 x 1, but the count bytes 80 to 83 are text, not 1.
  std::string text =
      "solid x\r\nouter loop\r\nvertex 1 2 3\r\nvertex 4 5 6\r\nvertex 7 8 0\r\nendloop\r\n"
      "endsolid x\r\n";
  // The 50 spaces go in before the first line break, so the lines stay seven. Bytes 80 to 83 are
  // then "2 3" and a carriage return, from the first vertex.
  text.insert(7, std::string(134 - text.size(), ' '));
  ASSERT_EQ(text.size(), 134u);
  EXPECT_EQ(Translate(text),
            Crlf("#declare SW_Mesh_4 = mesh {\n   triangle {\n      < 1 , 2 , 3 > ,\n"
                 "      < 4 , 5 , 6 > ,\n      < 7 , 8 , 0 >\n   }\n}  // Ende SW_Mesh\n"));
  // One per text line; read as binary it would be 2.
  EXPECT_EQ(counters.Rows, 7);
}

TEST_F(BinaryStlTranslation, CutFileGivesItsWholeFacetsAndCountsInGermanGroups) {
  std::vector<std::array<float, 9>> facets(1001, {0, 0, 0, 1, 0, 0, 0, 1, 0});
  std::string bytes = BinaryStl("solid part", facets);
  // Leaves 1000 whole facets and 49 bytes of the last. The size no longer fits the count, yet the
  // file is still read as binary.
  bytes.resize(bytes.size() - 1);
  const std::string body = Translate(bytes);
  EXPECT_EQ(counters.Triangles, 1000);
  EXPECT_EQ(observer.CallsStartingWith("warning"),
            std::vector<std::string>{"warning Datei " + inputPath +
                                     " hat 1.000 vollständige Facetten, angekündigt sind 1.001"});
  EXPECT_NE(body.find("#declare SW_Mesh_4 = mesh {"), std::string::npos);
}

// The floats of this facet lie on a line; the doubles POV-Ray reads from their shortest
// texts do not, so POV-Ray takes the triangle and the solid is declared.
TEST_F(BinaryStlTranslation, AreaIsThatOfTheTextsWritten) {
  const BinaryFacet corners = {41.629562f, 67.98981f, 0, 0, 0, 0, 124.88869f, 203.96942f, 0};
  std::array<double, 9> widened;
  // Widening is exact, so HasArea judges the floats' own values here; without this check the test
  // could pass on a facet that has area anyway.
  for (std::size_t i = 0; i < corners.size(); ++i) widened[i] = corners[i];
  ASSERT_FALSE(HasArea(widened));
  for (const bool mesh2 : {false, true}) {
    ConversionOptions options;
    options.mesh2 = mesh2;
    const std::string body = TranslationFixture::Translate(BinaryStl("", {corners}), 4, options);
    EXPECT_NE(body.find(mesh2 ? "<41.629562,67.98981,0>" : "< 41.629562 , 67.98981 , 0 >"),
              std::string::npos)
        << body;
    EXPECT_EQ(faults, 0);
  }
}

TEST(BinaryStlFacetCount, OnlyAnExactSizeIsBinary) {
  // Only 84 bytes exist, whatever size is passed below, so the function must not read beyond the
  // header.
  std::string header(84, 's');
  header[80] = 2;
  header[81] = header[82] = header[83] = 0;
  EXPECT_EQ(BinaryStlFacetCount(header.data(), 184), 2);
  EXPECT_EQ(BinaryStlFacetCount(header.data(), 185), -1);
  EXPECT_EQ(BinaryStlFacetCount(header.data(), 134), -1);
  // The count is little-endian: 1 x 2^24 + 2.
  header[83] = 1;  // 16777218 facets
  EXPECT_EQ(BinaryStlFacetCount(header.data(), 84 + 50ULL * 16777218), 16777218);
}

}  // namespace
}  // namespace tesslar
