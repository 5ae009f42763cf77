/*
 * Checks how CAD names become POV-Ray identifiers and plain ASCII text. The two tables feed one
 * string at a time to PovIdentifierOf and AsciiSpellingOf, so their rows stand alone. The
 * PartNames tests instead make a run of Claim calls on one object, where an answer depends on the
 * names claimed before it, so a line added or moved there can change the suffixes expected further
 * down.
 */
#include "write/part_names.h"

#include <gtest/gtest.h>

#include <string>

namespace tesslar {
namespace {

struct NameCase {
  // Ends the test's name through the lambda given to the suite, so it must be unique in its table
  // and hold only letters and digits.
  const char* name;
  friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
  std::string cadName;
  std::string identifier;
};

class IdentifierCleaning : public ::testing::TestWithParam<NameCase> {};

TEST_P(IdentifierCleaning, GivesAnIdentifierPovRayAccepts) {
  EXPECT_EQ(PovIdentifierOf(GetParam().cadName), GetParam().identifier);
}

// A hex escape swallows every hex digit after it: \xE4use works because u is not one, but a letter
// from a to f there would need a split literal.
INSTANTIATE_TEST_SUITE_P(
    Table, IdentifierCleaning,
    ::testing::Values(NameCase{"KeptAsItIs", "Bracket_left2", "Bracket_left2"},
                      NameCase{"RunsOfOtherCharactersBecomeOneUnderscore", "Bracket - left (2)",
                               "Bracket_left_2"},
                      NameCase{"UmlautsInUtf8", "Gehäuse Öl Übergröße",
                               "Gehaeuse_Oel_Uebergroesse"},
                      NameCase{"UmlautsInASingleByteCodePage", "Geh\xE4use \xD6l", "Gehaeuse_Oel"},
                      NameCase{"AccentsDropped", "Pièce moulée Ñ", "Piece_moulee_N"},
                      NameCase{"OtherScriptsAreGaps", "Teil \xE2\x82\xAC 5 \xCE\xB1", "Teil_5"},
                      NameCase{"LeadingDigit", "4711-Flansch", "Part_4711_Flansch"},
                      NameCase{"LeadingUnderscore", "_intern", "Part_intern"},
                      NameCase{"KeywordGetsACapital", "box", "Box"},
                      NameCase{"LowerCaseNameGetsACapital", "sphere_sweep 2", "Sphere_sweep_2"},
                      NameCase{"NothingLeft", " ()-- ", "Part"}, NameCase{"Empty", "", "Part"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct SpellingCase {
  const char* name;
  friend void PrintTo(const SpellingCase& c, std::ostream* os) { *os << c.name; }
  std::string given;
  std::string spelt;
};

class AsciiSpelling : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(AsciiSpelling, SpellsLettersAsIdentifiersDoAndKeepsAscii) {
  EXPECT_EQ(AsciiSpellingOf(GetParam().given), GetParam().spelt);
}

// Unlike an identifier, the result keeps spaces, hyphens and a leading digit. In the last row two
// adjacent foreign characters share one underscore.
INSTANTIATE_TEST_SUITE_P(
    Table, AsciiSpelling,
    ::testing::Values(SpellingCase{"AsciiKeptWhole", "4711-Flansch (2).x", "4711-Flansch (2).x"},
                      SpellingCase{"UmlautsInUtf8", "Übergröße", "Uebergroesse"},
                      SpellingCase{"UmlautsInASingleByteCodePage", "Geh\xE4use", "Gehaeuse"},
                      SpellingCase{"AccentsDropped", "Pièce", "Piece"},
                      SpellingCase{"RunsOfOthersBecomeOneUnderscore",
                                   "a\xE2\x82\xAC\xCE\xB1 b \xC3\x97", "a_ b _"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(PartNames, ClashesGetASuffixAndTheSceneNamesStayFree) {
  PartNames names;
  EXPECT_EQ(names.Claim("Bracket left"), "Bracket_left");
  EXPECT_EQ(names.Claim("Bracket-left"), "Bracket_left_2");
  // This name was handed out just above, so it clashes in its own right and gets a second suffix;
  // Bracket_left itself then goes on with 3.
  EXPECT_EQ(names.Claim("Bracket_left_2"), "Bracket_left_2_2");
  EXPECT_EQ(names.Claim("Bracket left"), "Bracket_left_3");
  EXPECT_EQ(names.Claim("red"), "Red_2");  // colors.inc declares Red
  EXPECT_EQ(names.Claim("SW_Mesh_2"), "Part_SW_Mesh_2");
  for (const char* extent : {"Tesslar_Min", "Tesslar_Max", "Tesslar_Center"}) {
    EXPECT_EQ(names.Claim(extent), std::string(extent) + "_2");  // a fitted scene's own
  }
}

TEST(PartNames, SuffixesSkipWhatOtherNamesTookBeforeAndAfter) {
  PartNames names;
  EXPECT_EQ(names.Claim("Arm_3"), "Arm_3");
  EXPECT_EQ(names.Claim("Arm"), "Arm");
  EXPECT_EQ(names.Claim("Arm"), "Arm_2");
  // Skips 3 because Arm_3 was claimed as a whole name at the start.
  EXPECT_EQ(names.Claim("Arm"), "Arm_4");
  EXPECT_EQ(names.Claim("Arm_5"), "Arm_5");
  EXPECT_EQ(names.Claim("Arm_2"), "Arm_2_2");
  EXPECT_EQ(names.Claim("Arm"), "Arm_6");
  // ASSERT stops at the first wrong number instead of reporting thousands. The loop ends with
  // Arm_2999, so claiming that next clashes, while Arm_3000 is still free.
  for (int i = 7; i < 3000; ++i) ASSERT_EQ(names.Claim("Arm"), "Arm_" + std::to_string(i));
  EXPECT_EQ(names.Claim("Arm_2999"), "Arm_2999_2");
  EXPECT_EQ(names.Claim("Arm_3000"), "Arm_3000");
  EXPECT_EQ(names.Claim("Arm"), "Arm_3001");
}

TEST(PartNames, LongNamesAreCutToWhatPovRayReadsAndKeepTheirSuffix) {
  PartNames names;
  const std::string longest(PartNames::kMaxLength, 'L');
  EXPECT_EQ(names.Claim(longest), longest);
  // Cut to the limit, this equals the name before it and clashes; the suffix then takes its room
  // from the name, 253 + 2 = 255.
  EXPECT_EQ(names.Claim(longest + "onger"), longest.substr(0, 253) + "_2");
  // Uses up _3 to _9, so that the next suffix is one character longer.
  for (int i = 3; i < 10; ++i) names.Claim(longest);
  EXPECT_EQ(names.Claim(longest), longest.substr(0, 252) + "_10");
  // The prefix of a name that does not start with a letter is kept, the end is cut.
  const std::string digits(300, '7');
  EXPECT_EQ(names.Claim(digits), "Part_" + digits.substr(0, 250));
  EXPECT_EQ(names.Claim(digits), "Part_" + digits.substr(0, 248) + "_2");
}

}  // namespace
}  // namespace tesslar
