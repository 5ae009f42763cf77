#include "stl_translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.h"
#include "tesslar/build_info.h"

namespace tesslar {
namespace {

using testing::Crlf;
using testing::ReadFile;
using testing::WriteFile;

// ---- SplitLine -------------------------------------------------------------------

struct SplitCase {
  const char* name;
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
  std::string line;
  std::vector<std::string> words;  // tokens 1.. that are not empty; the rest must be empty
};

class SplitLineWords : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLineWords, GivesTenTokensEmptyBeyondTheWords) {
  const SplitCase& c = GetParam();
  const LineTokens tokens = SplitLine(c.line);
  EXPECT_TRUE(tokens[0].empty());
  for (std::size_t i = 1; i <= 10; ++i) {
    const std::string expected = i <= c.words.size() ? c.words[i - 1] : "";
    EXPECT_EQ(tokens[i], expected) << "token " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitLineWords,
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

class Translation : public ::testing::Test {
 protected:
  // Translates bytes as the file "in.stl" and gives the include file's lines after its head.
  std::string Translate(const std::string& bytes, std::int32_t meshNumber = 1) {
    WriteFile(inputPath, bytes);
    TranslateStlFile(inputPath, includePath, meshNumber, counters, observer, sink,
                     test.environment);
    return Body();
  }
  std::string Body() const {
    const std::string text = ReadFile(includePath);
    return text.substr(head().size());
  }
  std::string head() const {
    return Crlf("// POV-Ray Include file \n" + std::string(build::kCreditLine) +
                "\n// File: " + includePath + "\n" + testing::kFixedDateLine + "\n\n");
  }

  testing::TempDir dir;
  testing::TestEnvironment test;
  std::string inputPath = dir / "in.stl";
  std::string includePath = dir / "in.inc";
  RunCounters counters;
  testing::RecordingObserver observer;
  testing::RecordingSink sink;
};

TEST_F(Translation, ExampleGivesGoldenIncludeFileAndObserverCalls) {
  const std::string expected = testing::GoldenFile("part.inc", dir.path());
  includePath = dir / "part.inc";

  const std::string input = testing::GoldenFile("part.stl", "");
  WriteFile(inputPath, input);
  TranslateStlFile(inputPath, includePath, 1, counters, observer, sink, test.environment);

  EXPECT_EQ(ReadFile(includePath), expected);
  EXPECT_EQ(sink.meshes, std::vector<std::string>{"1/1 " + includePath});

  // Per line: rows, progress, triangles only after endloop, refresh last.
  const std::vector<int> lengths = {10, 21, 14, 19, 18, 19, 11, 10, 13};
  std::vector<std::string> expectedCalls;
  std::int64_t bytes = 0;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    bytes += lengths[i] + 2;
    expectedCalls.push_back("rows " + std::to_string(i + 1));
    expectedCalls.push_back("progress " + std::to_string(bytes));
    if (i == 6) expectedCalls.push_back("triangles 1");
    expectedCalls.push_back("refresh");
  }
  EXPECT_EQ(observer.calls, expectedCalls);
  EXPECT_EQ(counters.Rows, 9);
  EXPECT_EQ(counters.Triangles, 1);
  EXPECT_EQ(counters.BytesRead, static_cast<std::int64_t>(input.size()));
}

struct BodyCase {
  const char* name;
  friend void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }
  std::string input;
  std::string body;  // the include file after its head, "\n" standing for CR LF
};

class TranslationBodies : public Translation, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(TranslationBodies, WriteWhatTheKeywordsAsk) {
  EXPECT_EQ(Translate(GetParam().input), Crlf(GetParam().body));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TranslationBodies,
    ::testing::Values(
        BodyCase{"EmptyFile", "", ""},
        BodyCase{"SolidWithoutName", "solid\r\n", "#declare SW_Mesh_1 = mesh {\n"},
        BodyCase{"KeywordsAreCaseSensitive", "SOLID x\r\nVertex 1 2 3\r\nENDSOLID\r\nEndLoop\r\n",
                 ""},
        BodyCase{"UnknownAndEmptyLinesWriteNothing",
                 "\r\nfoo bar\r\nfacet normal 0 0 1\r\nendfacet\r\n", ""},
        BodyCase{"CoordinatesCopiedAsTheyStand", "vertex -1.234567e+002 3.274081e-033 +0\r\n",
                 "      < -1.234567e+002 , 3.274081e-033 , +0 > ,\n"},
        BodyCase{"MissingCoordinatesStayEmpty", "vertex 1\r\n", "      < 1 ,  ,  > ,\n"},
        BodyCase{"FacetsOutsideAnySolid", "outer loop\r\nendloop\r\n", "   triangle {\n   }\n"},
        BodyCase{"FourVerticesShiftThePhase",
                 "vertex 1 1 1\nvertex 2 2 2\nvertex 3 3 3\nvertex 4 4 4\nvertex 5 5 5\n",
                 "      < 1 , 1 , 1 > ,\n      < 2 , 2 , 2 > ,\n      < 3 , 3 , 3 >\n"
                 "      < 4 , 4 , 4 > ,\n      < 5 , 5 , 5 > ,\n"},
        // Files written outside Windows: LF line ends, tabs and aligned numbers.
        BodyCase{"LfLineEnds", "solid a\nouter loop\nvertex 1 2 3\nendloop\nendsolid a\n",
                 "#declare SW_Mesh_1 = mesh {\n   triangle {\n      < 1 , 2 , 3 > ,\n   }\n"
                 "}  // Ende SW_Mesh\n"},
        BodyCase{"TabsAndRunsOfBlanks", "\tvertex  1\t\t2   3 \r\n", "      < 1 , 2 , 3 > ,\n"},
        BodyCase{"TwoSolidsGetTwoNames", "solid a\r\nendsolid a\r\nsolid b\r\nendsolid b\r\n",
                 "#declare SW_Mesh_1 = mesh {\n}  // Ende SW_Mesh\n"
                 "#declare SW_Mesh_1_2 = mesh {\n}  // Ende SW_Mesh\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Translation, EverySolidGoesToTheSinkWithItsNumberInTheFile) {
  Translate("solid a\r\nendsolid\r\nsolid b\r\nsolid c\r\n", 7);
  EXPECT_EQ(sink.meshes, (std::vector<std::string>{"7/1 " + includePath, "7/2 " + includePath,
                                                   "7/3 " + includePath}));
}

TEST_F(Translation, EmptyFileCallsNoObserverAndCountsNothing) {
  Translate("");
  EXPECT_TRUE(observer.calls.empty());
  EXPECT_EQ(counters.Rows, 0);
  EXPECT_EQ(counters.BytesRead, 0);
}

struct CountCase {
  const char* name;
  friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }
  std::string input;
  std::int64_t rows;
  std::int64_t bytesRead;
};

class TranslationCounts : public Translation, public ::testing::WithParamInterface<CountCase> {};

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

TEST_F(Translation, CountersAndVertexPhaseRunOnAcrossFiles) {
  Translate("vertex 1 1 1\r\nvertex 2 2 2\r\nendloop\r\n");
  const std::string second = Translate("vertex 3 3 3\r\nvertex 4 4 4\r\nendloop\r\n", 2);
  EXPECT_EQ(second, Crlf("      < 3 , 3 , 3 >\n      < 4 , 4 , 4 > ,\n   }\n"));
  EXPECT_EQ(counters.Rows, 6);
  EXPECT_EQ(counters.Triangles, 2);
  EXPECT_EQ(observer.CallsStartingWith("triangles"),
            (std::vector<std::string>{"triangles 1", "triangles 2"}));
}

TEST_F(Translation, InputThatCannotBeOpenedWritesNothing) {
  EXPECT_THROW(TranslateStlFile(dir / "missing.stl", includePath, 1, counters, observer, sink,
                                test.environment),
               InputOpenError);
  EXPECT_TRUE(dir.Entries().empty());
  EXPECT_TRUE(observer.calls.empty());
}

}  // namespace
}  // namespace tesslar
