// The include lines of a scene: the files' names, and the way to them from the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/disk_files.h"
#include "tesslar/conversion_run.h"

namespace tesslar {
namespace {

// Inputs and includes pair up by position: includes[i] is the include name expected for inputs[i].
struct NamesCase {
  const char* name;
  friend void PrintTo(const NamesCase& c, std::ostream* os) { *os << c.name; }
  std::vector<std::string> inputs;
  std::vector<std::string> includes;
};

class IncludeNames : public ::testing::TestWithParam<NamesCase> {};

// Only the chosen names are compared here; the original field of each IncludeName has its own test
// below.
TEST_P(IncludeNames, AreAsciiAndEachTheRunsOwn) {
  const NamesCase& c = GetParam();
  std::vector<std::string> names;
  for (const IncludeName& include : IncludeNamesOf(c.inputs)) names.push_back(include.name);
  EXPECT_EQ(names, c.includes);
}

// Windows' file systems ignore case: there gehaeuse.inc is the name Gehaeuse.inc.
#ifdef _WIN32
const std::vector<std::string> kCaseOnly = {"Gehaeuse_2.inc", "gehaeuse.inc"};
#else
// Here the two names differ in case and so do not clash. On Windows they do, and the spelt one
// gives way with _2, because gehaeuse.inc belongs to an input that is ASCII already.
const std::vector<std::string> kCaseOnly = {"Gehaeuse.inc", "gehaeuse.inc"};
#endif

// ASCII names have first claim, wherever they stand in the list. In AsciiNameKeptWhereverItStands
// the first input would become Gehaeuse.inc, but the second input owns that name and the third
// owns Gehaeuse_2.inc, so it gets _3. A name therefore cannot be settled before all inputs are
// known. A run of non-ASCII characters without a spelling shrinks to one underscore, and the
// single byte E4, which is no valid UTF-8 there, is still spelt ae.
INSTANTIATE_TEST_SUITE_P(
    Table, IncludeNames,
    ::testing::Values(
        NamesCase{
            "AsciiStaysAsItIs", {"a.stl", "B c.STL", "x.y.stl"}, {"a.inc", "B c.inc", "x.y.inc"}},
        NamesCase{
            "SpeltAsTheAliases",
            {"Gehäuse.stl", "Pièce.stl", "Teil \xE2\x82\xAC\xCE\xB1 5.stl", "Geh\xE4use 2.stl"},
            {"Gehaeuse.inc", "Piece.inc", "Teil _ 5.inc", "Gehaeuse 2.inc"}},
        NamesCase{"AsciiNameKeptWhereverItStands",
                  {"Gehäuse.stl", "Gehaeuse.stl", "Gehaeuse_2.stl"},
                  {"Gehaeuse_3.inc", "Gehaeuse.inc", "Gehaeuse_2.inc"}},
        NamesCase{"ClashesAmongSpeltNamesGetSuffixes",
                  {"Teil α.stl", "Teil β.stl", "Teil γ.stl"},
                  {"Teil _.inc", "Teil __2.inc", "Teil __3.inc"}},
        // The run refuses the second as written already, as it does for an ASCII name.
        NamesCase{
            "OneNameOneSpelling", {"Gehäuse.stl", "Gehäuse.STL"}, {"Gehaeuse.inc", "Gehaeuse.inc"}},
        NamesCase{"AnInputIsNoIncludesName",
                  {"Gehäuse.stl", "Gehaeuse.inc"},
                  {"Gehaeuse_2.inc", "Gehaeuse.inc"}},
        NamesCase{"CaseAsTheFileSystemSees", {"Gehäuse.stl", "gehaeuse.stl"}, kCaseOnly}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The original name is filled in only where the spelling changed it, and it carries the include's
// extension, not the input's. An empty string means that the name is the plain one.
TEST(IncludeNames, TellWhatTheNameWouldHaveBeen) {
  const std::vector<IncludeName> names = IncludeNamesOf({"Gehäuse.stl", "a.stl"});
  EXPECT_EQ(names[0].original, "Gehäuse.inc");
  EXPECT_EQ(names[1].original, "");
}

struct RouteCase {
  const char* name;
  friend void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }
  const char* from;
  const char* to;
  const char* route;
};

class Route : public ::testing::TestWithParam<RouteCase> {};

// Directories that do not exist are taken as spelt.
TEST_P(Route, LeadsFromOneDirectoryToTheOther) {
  EXPECT_EQ(RouteBetween(GetParam().from, GetParam().to), GetParam().route);
}

#ifdef _WIN32
// Routes are written with forward slashes on Windows too. Between two drives there is no relative
// way, so the route is the absolute target.
INSTANTIATE_TEST_SUITE_P(
    Table, Route,
    ::testing::Values(RouteCase{"Sibling", "C:\\nowhere\\scenes", "C:\\nowhere\\parts", "../parts"},
                      RouteCase{"CaseAsTheFileSystemSees", "C:\\NoWhere\\Scenes",
                                "c:\\nowhere\\parts\\", "../parts"},
                      RouteCase{"OtherDrive", "C:\\nowhere", "D:\\parts\\x", "D:/parts/x"},
                      RouteCase{"OtherDrivesRoot", "C:\\nowhere", "D:\\", "D:/"},
                      RouteCase{"FromTheRoot", "C:\\", "C:\\nowhere\\a", "nowhere/a"},
                      RouteCase{"OneDirectoryTwoSpellings", "C:\\nowhere\\a\\.",
                                "C:\\nowhere\\b\\..\\a", "."}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
#else
// TwoUp shares only /nowhere: two steps lead up out of a/b, then one down into c, which gives
// ../../c. One directory in two spellings gives a dot, not an empty route. A backslash is an
// ordinary character of a name here and must not be turned into a slash.
INSTANTIATE_TEST_SUITE_P(
    Table, Route,
    ::testing::Values(RouteCase{"Sibling", "/nowhere/scenes", "/nowhere/parts", "../parts"},
                      RouteCase{"TwoUp", "/nowhere/a/b/", "/nowhere/c", "../../c"},
                      RouteCase{"Below", "/nowhere/a", "/nowhere/a/b/c", "b/c"},
                      RouteCase{"OneDirectoryTwoSpellings", "/nowhere/a//b", "/nowhere/a/./b/",
                                "."},
                      RouteCase{"DotsTaken", "/nowhere/a/x/..", "/nowhere/b", "../b"},
                      RouteCase{"FromTheRoot", "/", "/nowhere", "nowhere"},
                      RouteCase{"ToTheRoot", "/nowhere", "/", ".."},
                      RouteCase{"CaseCounts", "/nowhere/S", "/nowhere/s", "../s"},
                      RouteCase{"BackslashIsPartOfAName", "/nowhere/x", "/nowhere/back\\slash",
                                "../back\\slash"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
#endif

}  // namespace
}  // namespace tesslar
