// The opt-in output forms of one file's translation: mesh2, smooth normals, facet
// colours and aliases, each on a small fixture with the exact text expected.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine_test_support.h"
#include "run/file_translation.h"

namespace tesslar {
namespace {

using testing::Crlf;

using testing::BinaryStl;
using Facet = testing::BinaryFacet;

// Writes facets as an ASCII STL solid with lineEnd after each line, so that one facet list can be
// given in CRLF and LF form. The normal is a constant 0 0 1 whatever the corners are, and an empty
// name leaves the bare word solid with its trailing space.
std::string TextStl(const std::string& name, const std::vector<Facet>& facets,
                    const std::string& lineEnd) {
  std::string text = "solid ";
  text.append(name).append(lineEnd);
  for (const Facet& f : facets) {
    text.append("  facet normal 0 0 1").append(lineEnd).append("    outer loop").append(lineEnd);
    for (std::size_t v = 0; v < 3; ++v) {
      text.append("      vertex");
      // Nine floats lie corner by corner: the y of the third corner (v 2, i 1) is f[7].
      // std::to_string gives six decimals, so 1.5f becomes 1.500000; a value needing more digits
      // would no longer equal its binary twin.
      for (std::size_t i = 0; i < 3; ++i) text.append(" ").append(std::to_string(f[3 * v + i]));
      text.append(lineEnd);
    }
    text.append("    endloop").append(lineEnd).append("  endfacet").append(lineEnd);
  }
  return text.append("endsolid ").append(name).append(lineEnd);
}

// Joins the shared translation fixture to gtest. Tests read observer, counters, sink and run after
// a call to Translate, and set up inputPath or run.names before it.
class Options : public ::testing::Test, protected testing::TranslationFixture {
 protected:
  Options() : TranslationFixture("in") {}
  // Translates bytes with options; gives the include file after its head.
  std::string Translate(const std::string& bytes, const ConversionOptions& translationOptions) {
    // The base class name is needed: this two-argument Translate hides the inherited one. The
    // std::string is built within the same expression, so the result cannot refer to the temporary
    // text.
    return std::string(
        testing::AfterHeadLines(TranslationFixture::Translate(bytes, 1, translationOptions), 5));
  }
  // A fresh object on each call, which tests extend with smooth, colors or names without touching
  // one another.
  static ConversionOptions Mesh2() {
    ConversionOptions options;
    options.mesh2 = true;
    return options;
  }
};

// ---- mesh2 -------------------------------------------------------------------------

TEST_F(Options, Mesh2ListsEachVertexOnceByValueInTheShortestForm) {
  // One square of two facets: the shared corners are written in other forms the second
  // time (exponent, leading plus, trailing zeros, -0), and one facet is damaged.
  const std::string input = Crlf(
      "solid square\n"
      "facet normal 0 0 1\nouter loop\n"
      "vertex 0 0 0\nvertex 1.000000e+001 0 0\nvertex 10 0.1 0\nendloop\nendfacet\n"
      "facet normal 0 0 1\nouter loop\n"
      "vertex -0 +0.0 0\nvertex 10.000 0.10 0e5\nvertex 0 10 0.333333333333333314829616256247\n"
      "endloop\nendfacet\n"
      "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 5 5 x\nvertex 7 7 7\nendloop\n"
      "endfacet\n"
      "endsolid square\n");

  // Six good corners give four vertices. In the second facet -0 +0.0 0 finds index 0 and 10.000
  // 0.10 0e5 finds index 2, so its face is <0,2,3>. The damaged facet leaves no trace: 7 7 7 is
  // not listed, and the long fraction is cut to the digits a double needs.
  EXPECT_EQ(Translate(input, Mesh2()), Crlf("#declare SW_Mesh_1 = mesh2 {\n"
                                            "   vertex_vectors {\n"
                                            "      4,\n"
                                            "      <0,0,0>,\n"
                                            "      <10,0,0>,\n"
                                            "      <10,0.1,0>,\n"
                                            "      <0,10,0.3333333333333333>\n"
                                            "   }\n"
                                            "   face_indices {\n"
                                            "      2,\n"
                                            "      <0,1,2>,\n"
                                            "      <0,2,3>\n"
                                            "   }\n"
                                            "}  // Ende SW_Mesh\n"));
  EXPECT_EQ(observer.Messages(),
            std::vector<std::string>{"warning Datei " + inputPath +
                                     " ist fehlerhaft:\nZeile 19: Eckpunkt ohne drei lesbare "
                                     "Zahlen, Facette ausgelassen"});
  // Counts the facets written, 2 of the 3 read; the omitted one must not appear in the total.
  EXPECT_EQ(counters.Triangles, 2);
  EXPECT_EQ(sink.meshes, std::vector<std::string>{"1/1 " + includePath});
}

TEST_F(Options, Mesh2IsTheSameForCrLfLfAndBinaryInput) {
  // Each coordinate is exact both as a float and in six decimals, so text and binary input carry
  // the same numbers. The nine corners come down to four places.
  const std::vector<Facet> facets = {{0, 0, 0, 1.5f, 0, 0, 0, 2.25f, 0},
                                     {1.5f, 0, 0, 0, 2.25f, 0, -3, 4, 0.5f},
                                     {0, 0, 0, 0, 2.25f, 0, -3, 4, 0.5f}};
  const std::string crlf = Translate(TextStl("p", facets, "\r\n"), Mesh2());
  const std::string lf = Translate(TextStl("p", facets, "\n"), Mesh2());
  // The binary header begins with solid, as a text file does, so the first word alone must not
  // decide the format.
  const std::string binary = Translate(BinaryStl("solid p", facets), Mesh2());
  EXPECT_EQ(lf, crlf);
  EXPECT_EQ(binary, crlf);
  // The equalities above would hold for three empty results too; this pins real content, and CRLF
  // in the output even for LF input.
  EXPECT_NE(crlf.find("      4,\r\n      <0,0,0>,\r\n      <1.5,0,0>,\r\n"), std::string::npos)
      << crlf;
}

TEST_F(Options, Mesh2WordBeyondTheRangeOfADoubleDropsItsFacet) {
  // 1e999 is well formed but beyond the largest double, about 1.8e308. The two other corners of
  // that facet return in the next one, which matters for the indices below.
  const std::string input = Crlf(
      "solid a\nouter loop\nvertex 1e999 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
      "outer loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendsolid a\n");
  const std::string body = Translate(input, Mesh2());
  // The dropped facet must not leave its good corners in the vertex list. Had 1 0 0 and 0 1 0 been
  // entered as 0 and 1 beforehand, the remaining face would read <2,0,1>.
  EXPECT_NE(body.find("      1,\r\n      <0,1,2>\r\n"), std::string::npos) << body;
  EXPECT_EQ(observer.Messages(),
            std::vector<std::string>{"warning Datei " + inputPath +
                                     " ist fehlerhaft:\nZeile 3: Eckpunkt ohne drei lesbare "
                                     "Zahlen, Facette ausgelassen"});
}

TEST_F(Options, Mesh2WordBelowTheRangeOfADoubleIsZeroAsPovRayReadsIt) {
  // 1e-400 is below the smallest positive double, about 4.9e-324. Unlike an overflow, this keeps
  // the facet, and the negative word must come out as 0, not -0.
  const std::string input = Crlf(
      "solid a\nouter loop\nvertex 1e-400 -1e-400 0\nvertex 1 0 0\nvertex 0 1 0\n"
      "endloop\nendsolid a\n");
  const std::string body = Translate(input, Mesh2());
  EXPECT_NE(body.find("      3,\r\n      <0,0,0>,\r\n      <1,0,0>,\r\n"), std::string::npos)
      << body;
  EXPECT_NE(body.find("      1,\r\n      <0,1,2>\r\n"), std::string::npos) << body;
  // Underflow is no damage, so nothing is reported.
  EXPECT_TRUE(observer.Messages().empty());
}

TEST_F(Options, Mesh2NumbersTheVerticesOfEachSolidFromZero) {
  const std::vector<Facet> one = {{0, 0, 0, 1, 0, 0, 0, 1, 0}};
  const std::vector<Facet> other = {{5, 5, 5, 6, 5, 5, 5, 6, 5}};
  const std::string body =
      Translate(TextStl("a", one, "\r\n") + TextStl("b", other, "\r\n"), Mesh2());
  // The second face is <0,1,2> again; a count running on from the first solid would give <3,4,5>.
  // The second mesh of the file takes the suffix _2.
  EXPECT_EQ(body, Crlf("#declare SW_Mesh_1 = mesh2 {\n"
                       "   vertex_vectors {\n      3,\n      <0,0,0>,\n      <1,0,0>,\n"
                       "      <0,1,0>\n   }\n"
                       "   face_indices {\n      1,\n      <0,1,2>\n   }\n"
                       "}  // Ende SW_Mesh\n"
                       "#declare SW_Mesh_1_2 = mesh2 {\n"
                       "   vertex_vectors {\n      3,\n      <5,5,5>,\n      <6,5,5>,\n"
                       "      <5,6,5>\n   }\n"
                       "   face_indices {\n      1,\n      <0,1,2>\n   }\n"
                       "}  // Ende SW_Mesh\n"));
}

TEST_F(Options, Mesh2LeavesFacetsOutsideEverySolidPlainTriangles) {
  // The same facet serves before, inside and after the solid, so its position alone decides the
  // form it takes.
  const std::string facet = "outer loop\nvertex 1 2 3\nvertex 4 5 6\nvertex 7 8 0\nendloop\n";
  const std::string body =
      Translate(Crlf(facet + "solid a\n" + facet + "endsolid a\n" + facet), Mesh2());
  const std::string plain =
      "   triangle {\n      < 1 , 2 , 3 > ,\n      < 4 , 5 , 6 > ,\n"
      "      < 7 , 8 , 0 >\n   }\n";
  // Output keeps the input's order: the loose triangles stay before and after the mesh, and the
  // mesh's numbering starts at 0 despite the triangle ahead of it.
  EXPECT_EQ(body, Crlf(plain +
                       "#declare SW_Mesh_1 = mesh2 {\n"
                       "   vertex_vectors {\n      3,\n      <1,2,3>,\n      <4,5,6>,\n"
                       "      <7,8,0>\n   }\n"
                       "   face_indices {\n      1,\n      <0,1,2>\n   }\n"
                       "}  // Ende SW_Mesh\n" +
                       plain));
  // Loose triangles count along with the one in the mesh.
  EXPECT_EQ(counters.Triangles, 3);
}

// ---- smooth --------------------------------------------------------------------------

TEST_F(Options, SmoothAddsNormalBlocksAroundTheFaces) {
  // Two faces folded by 10 degrees along the x axis: at the shared corners both normals
  // are averaged (the faces' angles there are equal), at the others each face's own.
  ConversionOptions options = Mesh2();
  options.smooth = true;
  const float s = 0.17364818f;  // sin 10 degrees
  const float c = 0.98480775f;
  // The second face has the normal <0,s,c>, 10 degrees off the first one's <0,0,1>. Both faces
  // have 90 degrees at the origin and 45 at <1,0,0>, so the average there leans 5 degrees:
  // <0,0.0871557,0.996195>.
  const std::vector<Facet> facets = {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 0, 0, 0, -c, s}};
  const std::string body = Translate(BinaryStl("", facets), options);
  // Normals run parallel to the vertices, one for each, so normal_indices repeats face_indices.
  // Coordinates from binary input appear in the shortest form of a float, normals with six
  // significant digits.
  EXPECT_EQ(body, Crlf("#declare SW_Mesh_1 = mesh2 {\n"
                       "   vertex_vectors {\n      4,\n      <0,0,0>,\n      <1,0,0>,\n"
                       "      <0,1,0>,\n      <0,-0.9848077,0.17364818>\n   }\n"
                       "   normal_vectors {\n      4,\n"
                       "      <0,0.0871557,0.996195>,\n"
                       "      <0,0.0871557,0.996195>,\n"
                       "      <0,0,1>,\n"
                       "      <0,0.173648,0.984808>\n   }\n"
                       "   face_indices {\n      2,\n      <0,1,2>,\n      <1,0,3>\n   }\n"
                       "   normal_indices {\n      2,\n      <0,1,2>,\n      <1,0,3>\n   }\n"
                       "}  // Ende SW_Mesh\n"));
}

// ---- colours ---------------------------------------------------------------------------

TEST_F(Options, BinaryFacetColoursOfBothConventionsGoToTheTextureList) {
  ConversionOptions options = Mesh2();
  options.colors = true;
  // The first two facets share two corners and the third stands apart, giving seven vertices and
  // the faces <0,1,2>, <1,3,2> and <4,5,6> in each case.
  const std::vector<Facet> facets = {
      {0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 0, 0, 1, 1, 0, 0, 1, 0}, {5, 0, 0, 6, 0, 0, 5, 1, 0}};
  struct Case {
    const char* name;
    std::string header;
    // One word per facet, in facet order.
    std::vector<std::uint16_t> attributes;
    std::string textures;  // the texture_list block, empty for none
    std::string faces;     // the face lines
  };
  // The same bits change meaning with the header: 0x001F is blue without COLOR= and red with it.
  // There 0x8000 takes the header's colour, whose 0x80 is 128/255, or 0.502. The length 21 keeps
  // the zero byte from ending the string early. Without a COLOR= header, a facet whose bit 15 is
  // clear gets no texture index, and if no facet has one the whole list is left out.
  const std::vector<Case> cases = {
      // Valid bit, blue in the low bits: pure red 0x7C00, pure blue 0x001F, one without.
      {"ValidBit",
       "solid part",
       {0x8000 | 0x7C00, 0x8000 | 0x001F, 0x7C00},
       "   texture_list {\n      2,\n      texture { pigment { rgb <1,0,0> } }\n"
       "      texture { pigment { rgb <0,0,1> } }\n   }\n",
       "      <0,1,2>,0,\n      <1,3,2>,1,\n      <4,5,6>\n"},
      // Header colour, red in the low bits, bit 15 set where the part's colour applies.
      {"HeaderColor",
       std::string("solid part COLOR=\xFF\x80\x00\xFF", 21),
       {0x001F, 0x8000, 0x7C00 | 0x03E0},
       "   texture_list {\n      3,\n      texture { pigment { rgb <1,0,0> } }\n"
       "      texture { pigment { rgb <1,0.502,0> } }\n"
       "      texture { pigment { rgb <0,1,1> } }\n   }\n",
       "      <0,1,2>,0,\n      <1,3,2>,1,\n      <4,5,6>,2\n"},
      {"NoColours",
       "solid part",
       {0, 0x7FFF, 0x1234},
       "",
       "      <0,1,2>,\n      <1,3,2>,\n"
       "      <4,5,6>\n"},
  };
  for (const Case& c : cases) {
    const std::string body = Translate(BinaryStl(c.header, facets, c.attributes), options);
    const std::string faces = "   face_indices {\n      3,\n" + c.faces + "   }\n";
    // The first closing brace at this indent ends vertex_vectors; 6 is the length of that line
    // with its CRLF. What follows up to the mesh's end is the texture list, if there is one, and
    // the faces.
    const std::size_t vertexEnd = body.find("   }\r\n") + 6;
    EXPECT_EQ(body.substr(vertexEnd, body.find("}  // Ende") - vertexEnd), Crlf(c.textures + faces))
        << c.name;
  }
}

TEST_F(Options, FacetColoursNeedTheColorsOption) {
  const std::vector<Facet> facets = {{0, 0, 0, 1, 0, 0, 0, 1, 0}};
  // 0xFFFF has the valid bit and all colour bits set, so a texture would appear here if the option
  // were ignored.
  const std::string body = Translate(BinaryStl("", facets, {0xFFFF}), Mesh2());
  EXPECT_EQ(body.find("texture"), std::string::npos) << body;
}

// ---- names -----------------------------------------------------------------------------

TEST_F(Options, NamesDeclareAnAliasAfterEachMeshUniqueAcrossFiles) {
  // mesh2 stays off, which shows that aliases work for plain mesh blocks too.
  ConversionOptions options;
  options.names = true;
  // Takes the name beforehand, so the solid of the same name below has to become Bracket_left_2.
  run.names.Claim("Bracket left");  // an earlier file of the run
  const std::vector<Facet> facet = {{0, 0, 0, 1, 0, 0, 0, 1, 0}};
  // Ghost has no facets and so yields neither mesh nor alias, nor does it use up a number: the
  // nameless solid after it is SW_Mesh_1_2. That one falls back to the file's name, giving In.
  const std::string body =
      Translate(TextStl("Bracket left", facet, "\r\n") + "solid Ghost\r\nendsolid Ghost\r\n" +
                    TextStl("", facet, "\r\n"),
                options);
  EXPECT_EQ(body, Crlf("#declare SW_Mesh_1 = mesh {\n"
                       "   triangle {\n      < 0.000000 , 0.000000 , 0.000000 > ,\n"
                       "      < 1.000000 , 0.000000 , 0.000000 > ,\n"
                       "      < 0.000000 , 1.000000 , 0.000000 >\n   }\n"
                       "}  // Ende SW_Mesh\n"
                       "#declare Bracket_left_2 = SW_Mesh_1;\n"
                       "#declare SW_Mesh_1_2 = mesh {\n"
                       "   triangle {\n      < 0.000000 , 0.000000 , 0.000000 > ,\n"
                       "      < 1.000000 , 0.000000 , 0.000000 > ,\n"
                       "      < 0.000000 , 1.000000 , 0.000000 >\n   }\n"
                       "}  // Ende SW_Mesh\n"
                       "#declare In = SW_Mesh_1_2;\n"));
}

TEST_F(Options, BinarySolidIsNamedAfterItsHeaderOrElseItsFile) {
  ConversionOptions options = Mesh2();
  options.names = true;
  // A file name with a leading digit, a space and an umlaut, none of which the alias keeps as it
  // is: Part_ goes in front, the space becomes an underscore and ä becomes ae.
  inputPath = dir / "4711 Gehäuse.stl";
  const std::vector<Facet> facet = {{0, 0, 0, 1, 0, 0, 0, 1, 0}};
  // The word solid is matched in either case, trailing blanks are dropped, and the name ends at a
  // zero byte or before COLOR=. The length 16 carries the zeros and the x behind them into the
  // header. With no name after solid, or no solid at all, the file name is used.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SOLID Deckel oben   ", "Deckel_oben"},
      {std::string("solid Deckel\0\0\0x", 16), "Deckel"},
      {"solid Deckel COLOR=\x10\x20\x30\xFF", "Deckel"},
      {"solid ", "Part_4711_Gehaeuse"},
      {"Exported by a CAD system", "Part_4711_Gehaeuse"}};
  for (const auto& [header, alias] : cases) {
    // Without this, the second header that yields Deckel would find the name taken and get a
    // number added.
    run.names = {};  // each case as the first file of a run
    const std::string body = Translate(BinaryStl(header, facet), options);
    // The alias must come after the mesh's closing line, since it refers to a name that has to be
    // declared by then.
    EXPECT_TRUE(body.ends_with("}  // Ende SW_Mesh\r\n#declare " + alias + " = SW_Mesh_1;\r\n"))
        << body;
  }
}

}  // namespace
}  // namespace tesslar
