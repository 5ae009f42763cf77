/*
 * Runs STL input through TranslateStlFile and compares the include file, the counters, the
 * observer's calls and the sink's meshes with what is expected; WordCursor, which splits a line
 * into words, is tested on its own first. Most tests hand bytes to Translate, which converts them
 * as the fixture's input file and gives back the include without its head. The tables then vary
 * one thing at a time: keywords, damage, flat facets, number range, file verdicts and line counts.
 * Within one test the counters, observer calls and sink meshes add up over several translations,
 * while faults holds the count of the latest one.
 */
#include "read/word_cursor.h"
#include "run/file_translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.h"
#include "facets/progress_report.h"
#include "tesslar/build_info.h"

namespace tesslar {
namespace {

using testing::Crlf;
using testing::ReadFile;
using testing::WriteFile;

// ---- WordCursor ------------------------------------------------------------------

struct SplitCase {
  const char* name;
  // GoogleTest finds this friend through the parameter's type and prints the case's name with a
  // failing test, in place of a dump of the struct's bytes.
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
  std::string line;
  std::vector<std::string> words;  // the first ten words; the rest of the line is ignored
};

class WordCursorWords : public ::testing::TestWithParam<SplitCase> {};

// Always asks for ten words, so a line with fewer also shows that Next keeps giving an empty word
// once the line is used up: "outer loop  " gives two words and then eight empty ones.
TEST_P(WordCursorWords, GivesTheWordsThenEmptyWithinTheLine) {
  const SplitCase& c = GetParam();
  // The line lies in a buffer whose bytes after it are no blanks: a cursor that read on
  // past the line's end would take them into its last word.
  std::string buffer = c.line + std::string(WordCursor::kReadablePast, 'x');
  // The view ends where the line ends, while the buffer goes on for kReadablePast bytes. Those
  // bytes can be read without leaving the buffer, but none of them may turn up in a word.
  WordCursor words(std::string_view(buffer).substr(0, c.line.size()));
  for (std::size_t i = 0; i < 10; ++i) {
    const std::string expected = i < c.words.size() ? c.words[i] : "";
    EXPECT_EQ(words.Next(), expected) << "word " << i + 1;
  }
}

// Only blanks and tabs part words. The last case gives its length of 9 because the zero byte would
// otherwise end the literal; its first word is the 6 bytes up to the blank, and the CR stays in
// the second word.
INSTANTIATE_TEST_SUITE_P(
    Table, WordCursorWords,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"OnlyBlanksAndTabs", " \t  \t", {}},
                      SplitCase{"Vertex", "      vertex 10 0 0", {"vertex", "10", "0", "0"}},
                      SplitCase{"RunsOfBlanks", "vertex  1   2 3", {"vertex", "1", "2", "3"}},
                      SplitCase{"Tabs", "\tvertex\t1\t 2 \t3\t", {"vertex", "1", "2", "3"}},
                      SplitCase{"TrailingBlanks", "outer loop  ", {"outer", "loop"}},
                      SplitCase{"WordsAfterTheTenthIgnored",
                                "1 2 3 4 5 6 7 8 9 10 11 12",
                                {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
                      SplitCase{"OtherBytesStayInWords",
                                std::string("so\0lid \r\xE4", 9),
                                {std::string("so\0lid", 6), "\r\xE4"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---- TranslateStlFile ------------------------------------------------------------

class Translation : public ::testing::Test, protected testing::TranslationFixture {
 protected:
  // The base class is given the stem of the file names. Its own Translate is hidden by the one
  // below, so tests that pass ConversionOptions have to call TranslationFixture::Translate by its
  // full name.
  Translation() : TranslationFixture("in") {}
  // Translates bytes as the file "in.stl" and gives the include file's lines after its
  // head, empty when no include was written.
  std::string Translate(const std::string& bytes, std::int32_t meshNumber = 1) {
    // The base class returns the whole include, or an empty string when none was written. The
    // empty case has to be kept apart, since substr throws when the start lies beyond the end of
    // the string.
    const std::string include = TranslationFixture::Translate(bytes, meshNumber);
    return include.empty() ? include : include.substr(head().size());
  }
  // The include file as it is on disk, after its head.
  std::string Body() const { return ReadFile(includePath).substr(head().size()); }
  // Holds includePath as it is at the time of the call. Whoever changes includePath must do so
  // before translating, or the length cut off no longer fits the head that was written.
  std::string head() const {
    return Crlf("// POV-Ray Include file \n" + std::string(build::kCreditLine) +
                "\n// File: " + includePath + "\n" + testing::kFixedDateLine + "\n\n");
  }
};

// Compares the complete file, head included, where the other tests cut the head off by its length
// alone. It calls TranslateStlFile directly because the include gets a name of its own here, and
// that name stands in the head.
TEST_F(Translation, ExampleGivesGoldenIncludeFileAndObserverCalls) {
  const std::string expected = testing::GoldenFile("part.inc", dir.path());
  includePath = dir / "part.inc";

  const std::string input = testing::GoldenFile("part.stl", "");
  WriteFile(inputPath, input);
  TranslateStlFile({inputPath, includePath, 1}, run);

  EXPECT_EQ(ReadFile(includePath), expected);
  // A sink entry reads mesh number, slash, number of the solid within the file, then the include's
  // path.
  EXPECT_EQ(sink.meshes, std::vector<std::string>{"1/1 " + includePath});

  // A file shorter than a block is reported once, at its end: rows, triangles,
  // progress, refresh.
  EXPECT_EQ(observer.calls,
            (std::vector<std::string>{"rows 9", "triangles 1",
                                      "progress " + std::to_string(input.size()), "refresh"}));
  EXPECT_EQ(counters.Rows, 9);
  EXPECT_EQ(counters.Triangles, 1);
  EXPECT_EQ(counters.BytesRead, static_cast<std::int64_t>(input.size()));
}

// One input and the body it must give. Both line ends matter: input is written as it stands, while
// body is passed through Crlf before the comparison.
struct BodyCase {
  const char* name;
  friend void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }
  std::string input;
  std::string body;  // the include file after its head, "\n" standing for CR LF
};

// Takes the files, counters and observer from Translation and the parameter from
// WithParamInterface. TestWithParam would bring in a second ::testing::Test base, so it can't be
// used here.
class TranslationBodies : public Translation, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(TranslationBodies, WriteWhatTheKeywordsAsk) {
  EXPECT_EQ(Translate(GetParam().input), Crlf(GetParam().body));
}

// A facet with three vertices and what it writes.
std::string Facet(const std::string& a, const std::string& b, const std::string& c) {
  // Five lines with CR LF ends, without the "facet normal" and "endfacet" lines, which write
  // nothing. Tests that count rows rely on the five.
  return "outer loop\r\nvertex " + a + "\r\nvertex " + b + "\r\nvertex " + c + "\r\nendloop\r\n";
}
// Uses bare "\n", so an expected text built from it must go through Crlf before it is compared
// with an include.
std::string Triangle(const std::string& a, const std::string& b, const std::string& c) {
  return "   triangle {\n      < " + a + " > ,\n      < " + b + " > ,\n      < " + c + " >\n   }\n";
}
// The last corner ends in 0 and not 9 so that the facet has area: the edges (3,3,3) and (6,6,-3)
// give the cross product (-27,27,0). With "7 8 9" the corners would lie on a line and a solid of
// this facet alone would be left out.
const std::string kFacet = Facet("1 2 3", "4 5 6", "7 8 0");
const std::string kTriangle = Triangle("1 , 2 , 3", "4 , 5 , 6", "7 , 8 , 0");
// Strings at namespace scope are built in the order they are defined, so this one must stay below
// kTriangle.
const std::string kMesh = "#declare SW_Mesh_1 = mesh {\n" + kTriangle + "}  // Ende SW_Mesh\n";

// A keyword counts only as a whole word, so "solids" and "vertexes" write nothing. Coordinates are
// copied as text: "1e" and "2e+" reach the include unchanged. The first solid is named by the mesh
// number alone, the second gets the suffix _2.
INSTANTIATE_TEST_SUITE_P(
    Table, TranslationBodies,
    ::testing::Values(
        BodyCase{"EmptyFile", "", ""},
        BodyCase{"SolidWithoutName", "solid\r\n" + kFacet + "endsolid\r\n", kMesh},
        BodyCase{"KeywordsInAnyCase",
                 "SOLID x\r\nOuter Loop\r\nVERTEX 1 2 3\r\nVertex 4 5 6\r\nvertex 7 8 0\r\n"
                 "ENDLOOP\r\nEndSolid\r\n",
                 kMesh},
        BodyCase{"UnknownAndEmptyLinesWriteNothing",
                 "\r\nfoo bar\r\nfacet normal 0 0 1\r\nendfacet\r\nsolids\r\nvertexes 1 2 3\r\n",
                 ""},
        BodyCase{
            "CoordinatesCopiedAsTheyStand",
            Facet("-1.234567e+002 3.274081e-033 +0", ".5 -7. 1E5", "1e 2e+ 00012"),
            Triangle("-1.234567e+002 , 3.274081e-033 , +0", ".5 , -7. , 1E5", "1e , 2e+ , 00012")},
        BodyCase{"FacetsOutsideAnySolid", kFacet + kFacet, kTriangle + kTriangle},
        // A triangle on its own POV-Ray takes also when flat (it warns).
        BodyCase{"FlatFacetOutsideAnySolid", Facet("1 2 3", "4 5 6", "7 8 9"),
                 Triangle("1 , 2 , 3", "4 , 5 , 6", "7 , 8 , 9")},
        // Files written outside Windows: LF line ends, tabs and aligned numbers.
        BodyCase{"LfLineEnds",
                 "solid a\nouter loop\nvertex 1 2 3\nvertex 4 5 6\nvertex 7 8 0\nendloop\n"
                 "endsolid a\n",
                 kMesh},
        BodyCase{
            "TabsAndRunsOfBlanks",
            "\touter loop\r\n\tvertex  1\t\t2   3 \r\n vertex 4 5 6\r\nvertex 7 8 0\r\nendloop\r\n",
            kTriangle},
        BodyCase{"TwoSolidsGetTwoNames",
                 "solid a\r\n" + kFacet + "endsolid a\r\nsolid b\r\n" + kFacet + "endsolid b\r\n",
                 kMesh + "#declare SW_Mesh_1_2 = mesh {\n" + kTriangle + "}  // Ende SW_Mesh\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Four solids, of which the second has no triangle. It takes no number, so the solid after it is
// 7/2 and not 7/3, and the numbers given to the sink have no gap.
TEST_F(Translation, EverySolidWithATriangleGoesToTheSinkWithItsNumberInTheFile) {
  Translate("solid a\r\n" + kFacet + "endsolid\r\nsolid empty\r\nendsolid\r\nsolid b\r\n" + kFacet +
                "endsolid\r\nsolid c\r\n" + kFacet + "endsolid\r\n",
            7);
  EXPECT_EQ(sink.meshes, (std::vector<std::string>{"7/1 " + includePath, "7/2 " + includePath,
                                                   "7/3 " + includePath}));
}

// ---- Damaged input: one fixture file per fault -------------------------------------

struct DamagedCase {
  const char* file;  // in tests/engine/damaged
  friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.file; }
  std::string body;                 // the include file after its head, "\n" for CR LF
  std::vector<std::string> faults;  // the warning's lines after the one naming the file
  std::int64_t triangles;
};

// The two good facets that every text fixture holds around its fault.
const std::string kGoodA = Triangle("0 , 0 , 0", "10 , 0 , 0", "0 , 10 , 0");
// Lies at height 5 where kGoodA lies at 0, so the expected body tells which of the two facets was
// lost or whether they changed places.
const std::string kGoodB = Triangle("0 , 0 , 5", "10 , 0 , 5", "0 , 10 , 5");
const std::string kGoodMesh =
    "#declare SW_Mesh_1 = mesh {\n" + kGoodA + kGoodB + "}  // Ende SW_Mesh\n";

class DamagedInput : public Translation, public ::testing::WithParamInterface<DamagedCase> {};

// Each fault must cost no more than the facet or solid it sits in. All faults of a file come in
// one warning, a first line naming the file and one line per fault, so faults must equal the
// number of expected lines.
TEST_P(DamagedInput, KeepsTheGoodFacetsAndTellsWhereTheFaultsAre) {
  const DamagedCase& c = GetParam();
  const std::string body = Translate(ReadFile(std::string(TESSLAR_DAMAGED_DIR) + "/" + c.file));
  EXPECT_EQ(body, Crlf(c.body));
  EXPECT_EQ(counters.Triangles, c.triangles);
  EXPECT_EQ(faults, static_cast<std::int64_t>(c.faults.size()));
  std::string warning = "warning Datei " + inputPath + " ist fehlerhaft:";
  for (const std::string& line : c.faults) warning += "\n" + line;
  EXPECT_EQ(observer.CallsStartingWith("warning"), std::vector<std::string>{warning});
  // Only declared meshes reach the scene.
  std::size_t declared = 0;
  // Stepping one past each hit keeps find from returning the same place again. Triangles outside
  // any solid have no #declare and so must not appear among the sink's meshes.
  for (std::size_t at = 0; (at = body.find("#declare", at)) != std::string::npos; ++at) {
    ++declared;
  }
  EXPECT_EQ(sink.meshes.size(), declared);
}

// Translates the same bytes first in the plain form and then as mesh2. The input path is the same
// both times, so the two warnings can be compared as whole texts.
TEST_P(DamagedInput, TheIndexedFormLeavesOutTheSameFacets) {
  const std::string bytes = ReadFile(std::string(TESSLAR_DAMAGED_DIR) + "/" + GetParam().file);
  Translate(bytes);
  const std::vector<std::string> plain = observer.CallsStartingWith("warning");
  // Without this the warning of the plain run would still be in the list and the comparison below
  // would see two.
  observer.calls.clear();
  ConversionOptions indexed;
  indexed.mesh2 = true;
  TranslationFixture::Translate(bytes, 1, indexed);
  EXPECT_EQ(observer.CallsStartingWith("warning"), plain);
}

// An unreadable vertex costs its whole facet, while a stray vertex, endloop or endsolid is ignored
// and costs none. For text the place is a line number, for binary files the number of the facet,
// counted from 1.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DamagedInput,
    ::testing::Values(
        DamagedCase{
            "four_vertices.stl", kGoodMesh, {"Zeile 10: Facette mit 4 Eckpunkten ausgelassen"}, 2},
        DamagedCase{
            "two_vertices.stl", kGoodMesh, {"Zeile 10: Facette mit 2 Eckpunkten ausgelassen"}, 2},
        DamagedCase{"vertex_with_two_numbers.stl",
                    kGoodMesh,
                    {"Zeile 12: Eckpunkt ohne drei lesbare Zahlen, Facette ausgelassen"},
                    2},
        DamagedCase{"vertex_nan.stl",
                    kGoodMesh,
                    {"Zeile 12: Eckpunkt ohne drei lesbare Zahlen, Facette ausgelassen"},
                    2},
        DamagedCase{"vertex_beyond_double.stl",
                    kGoodMesh,
                    {"Zeile 12: Eckpunkt ohne drei lesbare Zahlen, Facette ausgelassen"},
                    2},
        DamagedCase{"vertex_decimal_comma.stl",
                    kGoodMesh,
                    {"Zeile 13: Eckpunkt ohne drei lesbare Zahlen, Facette ausgelassen"},
                    2},
        DamagedCase{"vertex_outside_facet.stl",
                    kGoodMesh,
                    {"Zeile 9: Eckpunkt außerhalb einer Facette ignoriert"},
                    2},
        DamagedCase{"endloop_without_outer_loop.stl",
                    kGoodMesh,
                    {"Zeile 9: endloop ohne outer loop ignoriert"},
                    2},
        DamagedCase{"endsolid_without_solid.stl",
                    kGoodMesh,
                    {"Zeile 17: endsolid ohne solid ignoriert"},
                    2},
        DamagedCase{"ends_inside_facet.stl",
                    kGoodMesh,
                    {"Zeile 17: Facette ohne endloop ausgelassen",
                     "Zeile 1: endsolid fehlt, das Solid wurde am Dateiende geschlossen"},
                    2},
        DamagedCase{"ends_inside_solid.stl",
                    kGoodMesh,
                    {"Zeile 1: endsolid fehlt, das Solid wurde am Dateiende geschlossen"},
                    2},
        DamagedCase{"solid_before_endsolid.stl",
                    "#declare SW_Mesh_1 = mesh {\n" + kGoodA + "}  // Ende SW_Mesh\n" +
                        "#declare SW_Mesh_1_2 = mesh {\n" + kGoodB + "}  // Ende SW_Mesh\n",
                    {"Zeile 9: solid vor endsolid, das vorige Solid wurde hier geschlossen"},
                    2},
        DamagedCase{
            "solid_without_facets.stl", kGoodMesh, {"Zeile 1: Solid ohne Dreiecke ausgelassen"}, 2},
        DamagedCase{"solid_of_flat_facets.stl",
                    kGoodMesh,
                    {"Zeile 1: Solid aus lauter flachen Dreiecken ausgelassen"},
                    2},
        DamagedCase{"binary_only_flat_facets.stl",
                    "",
                    {"nur flache Facetten, es wurde kein Mesh geschrieben"},
                    0},
        DamagedCase{"binary_without_facets.stl",
                    "",
                    {"keine lesbare Facette, es wurde kein Mesh geschrieben"},
                    0},
        DamagedCase{"binary_all_facets_nan.stl",
                    "",
                    {"Facette 1: Koordinate ist keine endliche Zahl, Facette ausgelassen",
                     "Facette 2: Koordinate ist keine endliche Zahl, Facette ausgelassen",
                     "keine lesbare Facette, es wurde kein Mesh geschrieben"},
                    0}),
    [](const auto& testInfo) {
      // GoogleTest allows only letters, digits and underscores in a test's name, so the extension
      // is cut off: "four_vertices.stl" becomes "four_vertices".
      const std::string name = testInfo.param.file;
      return name.substr(0, name.find('.'));
    });

// ---- Flat facets: POV-Ray stops at a mesh without a triangle of area ---------------

struct AreaCase {
  const char* name;
  friend void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }
  std::string a, b, c;  // the corners' words
  bool kept;            // as POV-Ray 3.7 parses a mesh of this one triangle
};

class FacetArea : public Translation, public ::testing::WithParamInterface<AreaCase> {};

// The solid holds a single facet, so whether the facet has area decides whether there is an
// include at all. Both output forms must decide alike.
TEST_P(FacetArea, ASolidOfOneFacetIsDeclaredOnlyWhenPovRayTakesIt) {
  const AreaCase& c = GetParam();
  for (const bool mesh2 : {false, true}) {
    ConversionOptions options;
    options.mesh2 = mesh2;
    // This version returns the include together with its head. That does no harm here, as only
    // whether it is empty is looked at.
    const std::string body = TranslationFixture::Translate(
        "solid a\r\n" + Facet(c.a, c.b, c.c) + "endsolid a\r\n", 1, options);
    EXPECT_EQ(body.empty(), !c.kept) << (mesh2 ? "mesh2" : "plain");
    EXPECT_EQ(faults, c.kept ? 0 : 1) << (mesh2 ? "mesh2" : "plain");
  }
  // The counters run on over both forms, so a kept facet counts twice, whereas faults above is
  // checked afresh for each form.
  EXPECT_EQ(counters.Triangles, c.kept ? 2 : 0);
  EXPECT_EQ(sink.meshes.size(), c.kept ? 2u : 0u);
}

// The corners of the two Pivot cases lie on a line; the edges from the second corner
// give a cross product of 0 in doubles in one order and not in the other.
INSTANTIATE_TEST_SUITE_P(
    Table, FacetArea,
    ::testing::Values(
        AreaCase{"OnALine", "1 2 3", "4 5 6", "7 8 9", false},
        AreaCase{"TwoCornersAlike", "0 0 0", "0 0 0", "1 0 0", false},
        AreaCase{"TinyArea", "0 0 0", "1e-80 0 0", "0 1e-80 0", true},
        AreaCase{"AreaWhoseSquareUnderflows", "0 0 0", "1e-85 0 0", "0 1e-85 0", false},
        AreaCase{"PivotGivesNoArea", "6.370984343698494 28.500788312809767 43.1188478827731",
                 "5.6088667940978 28.090755570314872 42.42499192668614",
                 "7.797822656931947 29.268452601577867 44.417886676104686", false},
        AreaCase{"OtherPivotGivesArea", "5.6088667940978 28.090755570314872 42.42499192668614",
                 "6.370984343698494 28.500788312809767 43.1188478827731",
                 "7.797822656931947 29.268452601577867 44.417886676104686", true},
        AreaCase{"AreaBeyondADouble", "-1e200 0 0", "0 0 0", "0 1e200 0", true},
        // On a line, but the cross product is infinity minus infinity: not 0.
        AreaCase{"CrossProductNotANumber", "0 1e200 1e200", "0 0 0", "0 1e200 1e200", true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A flat facet can't be judged when it is read: it is written if a facet with area follows in the
// solid and left out if none does. Once written it is no fault, it counts as a triangle and it
// keeps its place before the first facet with area.
TEST_F(Translation, FlatFacetsBeforeTheFirstWithAreaAreHeldAndWrittenInOrder) {
  const std::string flat = Facet("1 2 3", "4 5 6", "7 8 9");
  const std::string point = Facet("0 0 0", "0 0 0", "0 0 0");
  const std::string input = "solid a\r\n" + flat + point + kFacet + flat + "endsolid a\r\n";
  const std::string flatTriangle = Triangle("1 , 2 , 3", "4 , 5 , 6", "7 , 8 , 9");
  EXPECT_EQ(Translate(input), Crlf("#declare SW_Mesh_1 = mesh {\n" + flatTriangle +
                                   Triangle("0 , 0 , 0", "0 , 0 , 0", "0 , 0 , 0") + kTriangle +
                                   flatTriangle + "}  // Ende SW_Mesh\n"));
  EXPECT_EQ(faults, 0);
  EXPECT_EQ(counters.Triangles, 4);
  // The indexed form holds them as well: five distinct vertices, four faces.
  ConversionOptions indexed;
  // The five vertices are (1,2,3), (4,5,6), (7,8,9), (0,0,0) and (7,8,0). The flat facet occurs
  // twice and the point uses one vertex three times, so 12 corners share 5 entries.
  indexed.mesh2 = true;
  const std::string body = TranslationFixture::Translate(input, 1, indexed);
  EXPECT_NE(body.find(Crlf("   vertex_vectors {\n      5,\n")), std::string::npos) << body;
  EXPECT_NE(body.find(Crlf("   face_indices {\n      4,\n")), std::string::npos) << body;
}

// The observer hears of the counts once per block of input and at the end of the file,
// the four calls together; the triangles shown never hold the flat facets that are held
// and, with no facet of area after them, left out.
TEST_F(Translation, CountsAreReportedPerBlockAndAtTheEnd) {
  // The first solid is flat and reaches past two blocks, the second has area and reaches past
  // four, so reports fall into both.
  std::string input = "solid flat\r\n";
  const std::string flat = Facet("1 2 3", "4 5 6", "7 8 9");
  while (input.size() < 2 * ProgressReport::kBlock) input += flat;
  input += "endsolid flat\r\nsolid a\r\n";
  std::int64_t facets = 0;
  // Each report may come up to a line after its block is full. The longest line here has 15 bytes,
  // so four reports run over by at most 56; the 100 spare bytes make sure that the fourth still
  // comes before the end of the file.
  for (; input.size() < 4 * ProgressReport::kBlock + 100; ++facets) input += kFacet;
  input += "endsolid a\r\n";
  Translate(input);
  ASSERT_EQ(counters.Triangles, facets);
  ASSERT_EQ(observer.Messages().size(), 1u);  // the flat solid, left out

  std::vector<std::string> calls = observer.calls;
  // The warning about the flat solid stands among the progress calls. With it taken out, the rest
  // must divide into groups of four.
  std::erase(calls, observer.Messages()[0]);
  ASSERT_EQ(calls.size() % 4, 0u);
  std::int64_t last = 0;
  for (std::size_t i = 0; i < calls.size(); i += 4) {
    // The number is read from behind the blank and the whole text is rebuilt from it further down,
    // which checks the word in front and the order of the calls within the group.
    const std::int64_t rows = std::stoll(calls[i].substr(calls[i].find(' ') + 1));
    const std::int64_t triangles = std::stoll(calls[i + 1].substr(calls[i + 1].find(' ') + 1));
    const std::int64_t progress = std::stoll(calls[i + 2].substr(calls[i + 2].find(' ') + 1));
    EXPECT_EQ(calls[i], "rows " + std::to_string(rows));
    EXPECT_EQ(calls[i + 1], "triangles " + std::to_string(triangles));
    EXPECT_EQ(calls[i + 3], "refresh");
    const bool end = i + 4 == calls.size();
    if (!end) {
      // A block is counted from the previous report and not from multiples of kBlock, so the
      // overruns add up from one report to the next.
      EXPECT_GE(progress, last + ProgressReport::kBlock) << i / 4;
      EXPECT_LT(progress, last + ProgressReport::kBlock + 100) << i / 4;  // a line more at most
    }
    // Up to here only facets of the flat solid have been read. They are held and must not show as
    // triangles, since the number would have to fall again when the solid is left out.
    if (progress <= 2 * ProgressReport::kBlock) {
      EXPECT_EQ(triangles, 0) << i / 4;
    }
    last = progress;
  }
  EXPECT_EQ(calls.size(), 4u * 5);  // four blocks and the end
  EXPECT_EQ(calls[calls.size() - 4], "rows " + std::to_string(counters.Rows));
  EXPECT_EQ(calls[calls.size() - 3], "triangles " + std::to_string(facets));
  EXPECT_EQ(last, static_cast<std::int64_t>(input.size()));

  // An observer that wants no progress hears only the messages.
  observer.calls.clear();
  // The same input again, so that the one warning is known to occur while the progress calls stay
  // away.
  observer.wantsProgress = false;
  Translate(input);
  EXPECT_EQ(observer.calls, observer.Messages());
  EXPECT_EQ(observer.Messages().size(), 1u);
}

// Beyond 4096 held facets further leading flat ones are dropped: none of them adds to
// the picture.
TEST_F(Translation, LeadingFlatFacetsBeyondTheBoundAreDropped) {
  std::string input = "solid a\r\n";
  // Every corner lies on the x axis, so none of these facets has area. The first coordinate
  // numbers them, which shows in the output which ones were kept.
  for (int i = 0; i < 4100; ++i) input += Facet(std::to_string(i) + " 0 0", "0 0 0", "1 0 0");
  const std::string body = Translate(input + kFacet + "endsolid a\r\n");
  EXPECT_EQ(faults, 0);
  // The 4096 held facets, numbered 0 to 4095, and kFacet. The facets 4096 to 4099 are dropped
  // without counting as triangles or as faults.
  EXPECT_EQ(counters.Triangles, 4097);
  // The last held facet must be followed directly by the one with area, which shows that the
  // earliest facets are kept and the later ones dropped.
  const std::string kept = Crlf(Triangle("4095 , 0 , 0", "0 , 0 , 0", "1 , 0 , 0") + kTriangle);
  EXPECT_NE(body.find(kept), std::string::npos);
  EXPECT_EQ(body.find("< 4096 , 0 , 0 >"), std::string::npos);
}

TEST_F(Translation, ManyFaultsShowTheFirstFiveAndCountTheRest) {
  std::string input = "solid a\r\n";
  for (int i = 0; i < 8; ++i) input += "endloop\r\n";
  Translate(input);
  EXPECT_EQ(faults, 9);  // eight endloops and the solid without triangles
  const std::vector<std::string> warnings = observer.CallsStartingWith("warning");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\nZeile 6: endloop ohne outer loop ignoriert\nund 4 weitere Fehler"),
            std::string::npos)
      << warnings[0];
  EXPECT_EQ(warnings[0].find("Zeile 7"), std::string::npos);
}

struct RangeCase {
  const char* name;
  friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
  std::string word;
  bool kept;
};

class CoordinateRange : public Translation, public ::testing::WithParamInterface<RangeCase> {};

// A short word with a long exponent is read, whatever the output form.
TEST_P(CoordinateRange, AWordBeyondADoubleLosesItsFacet) {
  const RangeCase& c = GetParam();
  for (const bool mesh2 : {false, true}) {
    ConversionOptions options;
    options.mesh2 = mesh2;
    TranslationFixture::Translate("solid a\r\n" + kFacet + "outer loop\r\nvertex 1 2 3\r\nvertex " +
                                      c.word + " 5 6\r\nvertex 7 8 9\r\nendloop\r\nendsolid a\r\n",
                                  1, options);
    EXPECT_EQ(faults, c.kept ? 0 : 1) << (mesh2 ? "mesh2" : "plain");
  }
  // Two forms with two facets each give 4; when the word costs its facet only kFacet is left in
  // each form, which gives 2.
  EXPECT_EQ(counters.Triangles, c.kept ? 4 : 2);
}

// The largest double is about 1.8e308, so 1e400, -1.5e309 and 1e309 are refused. A value too small
// for a double, such as 1e-400, is no fault and keeps its facet.
INSTANTIATE_TEST_SUITE_P(
    Table, CoordinateRange,
    ::testing::Values(RangeCase{"Overflow", "1e400", false},
                      RangeCase{"OverflowInCapitals", "-1.5E+0309", false},
                      RangeCase{"OverflowInALongWord", "1.00000000000000000000e309", false},
                      RangeCase{"Underflow", "1e-400", true},
                      RangeCase{"LargestDouble", "1.7976931348623157e308", true},
                      RangeCase{"ShortExponent", "1e99", true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A word longer than POV-Ray takes as one token is written as the shortest text of its
// value, in the plain form as in the mesh2 form (which writes numbers, not words).
TEST_F(Translation, AWordTooLongForPovRayIsWrittenAsItsValue) {
  // 302 characters with the value 2.
  const std::string tooLong = "2." + std::string(300, '0');
  // 304 characters with the value 0.5: the zeros only lead the exponent, so it is 5e-1. Judged by
  // its length alone the exponent would look like a huge one.
  const std::string tiny = "5e-" + std::string(300, '0') + "1";
  for (const bool mesh2 : {false, true}) {
    ConversionOptions options;
    options.mesh2 = mesh2;
    const std::string body = TranslationFixture::Translate(
        "solid a\r\nouter loop\r\nvertex " + tooLong + " 0 0\r\nvertex 0 1 0\r\nvertex 0 0 " +
            tiny + "\r\nendloop\r\nendsolid a\r\n",
        1, options);
    EXPECT_EQ(faults, 0);
    // Neither long word may come through as it stands, as both hold a run of 300 zeros.
    EXPECT_EQ(body.find("0000"), std::string::npos) << body;
    EXPECT_NE(body.find(mesh2 ? "<2,0,0>" : "< 2 , 0 , 0 >"), std::string::npos) << body;
    EXPECT_NE(body.find(mesh2 ? "<0,0,0.5>" : "< 0 , 0 , 0.5 >"), std::string::npos) << body;
  }
}

// ---- Files that are no STL or whose size does not fit: one fixture each ----------

struct VerdictCase {
  const char* file;  // in tests/engine/damaged
  friend void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.file; }
  std::string warning;     // after "Datei <path> "
  std::int64_t triangles;  // none: no include is written
};

class FileVerdict : public Translation, public ::testing::WithParamInterface<VerdictCase> {};

// A verdict on the whole file is one sentence after its path, without the list of places that
// damaged facets get, and counts as one fault. Whole facets are still written when the announced
// number is wrong.
TEST_P(FileVerdict, NamesTheFileAndWritesAnIncludeOnlyWithTriangles) {
  const VerdictCase& c = GetParam();
  const std::string body = Translate(ReadFile(std::string(TESSLAR_DAMAGED_DIR) + "/" + c.file));
  EXPECT_EQ(observer.CallsStartingWith("warning"),
            std::vector<std::string>{"warning Datei " + inputPath + " " + c.warning});
  EXPECT_EQ(faults, 1);
  EXPECT_EQ(counters.Triangles, c.triangles);
  EXPECT_EQ(body.empty(), c.triangles == 0);
  // Counts the files in the folder, so an include that was created and left behind empty would be
  // noticed too.
  EXPECT_EQ(dir.Entries().size(), c.triangles == 0 ? 1u : 2u);  // the input, its include
  EXPECT_EQ(sink.meshes.size(), c.triangles == 0 ? 0u : 1u);
}

// A binary STL has 84 bytes before its facets and 50 bytes for each, so 284 bytes hold (284 - 84)
// / 50 = 4 facets whatever number is announced.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, FileVerdict,
    ::testing::Values(
        VerdictCase{"binary_cut_short.stl", "hat 2 vollständige Facetten, angekündigt sind 3", 2},
        VerdictCase{"binary_bytes_appended.stl", "hat 7 Bytes nach den 2 angekündigten Facetten",
                    2},
        // 84 bytes and 47 of the one facet announced.
        VerdictCase{"binary_solid_header_cut.stl", "hat 0 vollständige Facetten, angekündigt ist 1",
                    0},
        // "tetrahedron", a count of 66 and the 4 facets of 284 bytes.
        VerdictCase{"binary_count_too_high.stl", "kündigt 66 Facetten an, enthält 4", 4},
        VerdictCase{"gzipped.stl", "ist keine STL-Datei", 0},
        VerdictCase{"png_image.stl", "ist keine STL-Datei", 0},
        VerdictCase{"empty.stl", "ist keine STL-Datei", 0},
        VerdictCase{"text_without_solid.stl", "ist keine STL-Datei", 0}),
    [](const auto& testInfo) {
      const std::string name = testInfo.param.file;
      return name.substr(0, name.find('.'));
    });

// Once with a solid that is empty and once with one that holds only a flat facet. Each gives one
// fault and leaves just the input in the folder.
TEST_F(Translation, TextWithSolidsButNoTriangleWritesNoInclude) {
  for (const std::string& facets : {std::string(), Facet("1 2 3", "4 5 6", "7 8 9")}) {
    EXPECT_EQ(Translate("solid a\r\n" + facets + "endsolid a\r\n"), "");
    EXPECT_EQ(faults, 1);
    EXPECT_EQ(dir.Entries().size(), 1u);
    EXPECT_TRUE(sink.meshes.empty());
  }
  EXPECT_EQ(counters.Triangles, 0);
  // One entry for each of the two translations, as the calls are not cleared in between and a
  // short file is reported only at its end.
  EXPECT_EQ(observer.CallsStartingWith("triangles"), std::vector<std::string>(2, "triangles 0"));
}

struct CountCase {
  const char* name;
  friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }
  std::string input;
  std::int64_t rows;
  std::int64_t bytesRead;
};

class TranslationCounts : public Translation, public ::testing::WithParamInterface<CountCase> {};

// BytesRead is the length of the lines plus two for each, whatever ended them: "ab\r\nc" has 3
// bytes of text in 2 lines and counts 7, though the file has 5. Only with CR LF after every line
// is it the file's size.
TEST_P(TranslationCounts, CountLinesAndBytesPlusTwoPerLine) {
  Translate(GetParam().input);
  EXPECT_EQ(counters.Rows, GetParam().rows);
  EXPECT_EQ(counters.BytesRead, GetParam().bytesRead);
}

INSTANTIATE_TEST_SUITE_P(Table, TranslationCounts,
                         ::testing::Values(CountCase{"CrLfIsTheFileSize", "ab\r\n\r\nc\r\n", 3, 9},
                                           CountCase{"NoFinalLineEndAddsTwo", "ab\r\nc", 2, 7},
                                           CountCase{"LoneCrCountsTwoForOne", "ab\rc\r", 2, 7},
                                           CountCase{"LoneLfEndsLines", "ab\nc\n", 2, 7},
                                           CountCase{"LengthInBytes", "\xC3\xA4\xC3\xB6\r\n", 1,
                                                     6}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The first file stops after two vertices. If they were kept, the next file's facet would get
// corners that are not its own; instead its triangle comes out unchanged, while rows and triangles
// go on from the first file's counts.
TEST_F(Translation, CountersRunOnAcrossFilesAndACutFacetDoesNotSpillOver) {
  Translate("outer loop\r\nvertex 1 1 1\r\nvertex 2 2 2\r\n");
  EXPECT_EQ(Translate(kFacet, 2), Crlf(kTriangle));
  EXPECT_EQ(counters.Rows, 3 + 5);
  EXPECT_EQ(counters.Triangles, 1);
  EXPECT_EQ(observer.CallsStartingWith("rows"), (std::vector<std::string>{"rows 3", "rows 8"}));
  EXPECT_EQ(observer.CallsStartingWith("triangles"),
            (std::vector<std::string>{"triangles 0", "triangles 1"}));
}

// An input of a few megabytes is read ahead and its include written block by block
// beside the conversion: every triangle arrives, in order, and the counts are whole.
TEST_F(Translation, LargeFileIsWrittenWholeAndInOrder) {
  std::string input = "solid big\r\n";
  std::string triangles;
  int facets = 0;
  for (; input.size() < 5'000'000; ++facets) {
    // The number stands in every corner, so a block that was lost, doubled or out of order changes
    // the text compared below.
    const std::string n = std::to_string(facets);
    input += Facet(n + " 0 0", "0 " + n + " 1", "1 1 " + n);
    triangles += Triangle(n + " , 0 , 0", "0 , " + n + " , 1", "1 , 1 , " + n);
  }
  const std::string body = Translate(input + "endsolid big\r\n");
  EXPECT_EQ(body, Crlf("#declare SW_Mesh_1 = mesh {\n" + triangles + "}  // Ende SW_Mesh\n"));
  EXPECT_EQ(counters.Triangles, facets);
  // The closing line "endsolid big" was added only in the call, so its 12 characters and the CR LF
  // are missing from input.size().
  EXPECT_EQ(counters.BytesRead, static_cast<std::int64_t>(input.size() + 14));
}

// The error must come before an include is created or the observer is told anything. The folder
// stays quite empty because this test never writes an input file.
TEST_F(Translation, InputThatCannotBeOpenedWritesNothing) {
  EXPECT_THROW(TranslateStlFile({dir / "missing.stl", includePath, 1}, run), InputOpenError);
  EXPECT_TRUE(dir.Entries().empty());
  EXPECT_TRUE(observer.calls.empty());
}

}  // namespace
}  // namespace tesslar
