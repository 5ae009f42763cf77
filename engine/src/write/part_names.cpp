/*
 * Turns the names of solids into POV-Ray identifiers that stay distinct within a run, and into
 * ASCII spellings. Both conversions first decode the name with CodePoints and then spell its
 * accented letters through LatinLetter, so they agree on those and differ in what they do with the
 * rest. PartNames::Claim builds on PovIdentifierOf: it steers the result away from the mesh
 * prefix, cuts it, and tries suffixes until an identifier is neither given nor reserved. Only
 * Claim keeps state, the given identifiers and a counter for each base, so what a name gets
 * depends on the calls before it.
 */
#include "write/part_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "write/pov_text.h"

namespace tesslar {

namespace {

// The identifiers that colors.inc declares (the scene includes it): an alias with one
// of these names would change a colour of the scene.
constexpr std::array<std::string_view, 137> kColorsInc = {"Colors_Inc_Temp",
                                                          "Red",
                                                          "Green",
                                                          "Blue",
                                                          "Yellow",
                                                          "Cyan",
                                                          "Magenta",
                                                          "Clear",
                                                          "White",
                                                          "Black",
                                                          "Gray05",
                                                          "Gray10",
                                                          "Gray15",
                                                          "Gray20",
                                                          "Gray25",
                                                          "Gray30",
                                                          "Gray35",
                                                          "Gray40",
                                                          "Gray45",
                                                          "Gray50",
                                                          "Gray55",
                                                          "Gray60",
                                                          "Gray65",
                                                          "Gray70",
                                                          "Gray75",
                                                          "Gray80",
                                                          "Gray85",
                                                          "Gray90",
                                                          "Gray95",
                                                          "DimGray",
                                                          "DimGrey",
                                                          "Gray",
                                                          "Grey",
                                                          "LightGray",
                                                          "LightGrey",
                                                          "VLightGray",
                                                          "VLightGrey",
                                                          "Aquamarine",
                                                          "BlueViolet",
                                                          "Brown",
                                                          "CadetBlue",
                                                          "Coral",
                                                          "CornflowerBlue",
                                                          "DarkGreen",
                                                          "DarkOliveGreen",
                                                          "DarkOrchid",
                                                          "DarkSlateBlue",
                                                          "DarkSlateGray",
                                                          "DarkSlateGrey",
                                                          "DarkTurquoise",
                                                          "Firebrick",
                                                          "ForestGreen",
                                                          "Gold",
                                                          "Goldenrod",
                                                          "GreenYellow",
                                                          "IndianRed",
                                                          "Khaki",
                                                          "LightBlue",
                                                          "LightSteelBlue",
                                                          "LimeGreen",
                                                          "Maroon",
                                                          "MediumAquamarine",
                                                          "MediumBlue",
                                                          "MediumForestGreen",
                                                          "MediumGoldenrod",
                                                          "MediumOrchid",
                                                          "MediumSeaGreen",
                                                          "MediumSlateBlue",
                                                          "MediumSpringGreen",
                                                          "MediumTurquoise",
                                                          "MediumVioletRed",
                                                          "MidnightBlue",
                                                          "Navy",
                                                          "NavyBlue",
                                                          "Orange",
                                                          "OrangeRed",
                                                          "Orchid",
                                                          "PaleGreen",
                                                          "Pink",
                                                          "Plum",
                                                          "Salmon",
                                                          "SeaGreen",
                                                          "Sienna",
                                                          "SkyBlue",
                                                          "SlateBlue",
                                                          "SpringGreen",
                                                          "SteelBlue",
                                                          "Tan",
                                                          "Thistle",
                                                          "Turquoise",
                                                          "Violet",
                                                          "VioletRed",
                                                          "Wheat",
                                                          "YellowGreen",
                                                          "SummerSky",
                                                          "RichBlue",
                                                          "Brass",
                                                          "Copper",
                                                          "Bronze",
                                                          "Bronze2",
                                                          "Silver",
                                                          "BrightGold",
                                                          "OldGold",
                                                          "Feldspar",
                                                          "Quartz",
                                                          "Mica",
                                                          "NeonPink",
                                                          "DarkPurple",
                                                          "NeonBlue",
                                                          "CoolCopper",
                                                          "MandarinOrange",
                                                          "LightWood",
                                                          "MediumWood",
                                                          "DarkWood",
                                                          "SpicyPink",
                                                          "SemiSweetChoc",
                                                          "BakersChoc",
                                                          "Flesh",
                                                          "NewTan",
                                                          "NewMidnightBlue",
                                                          "VeryDarkBrown",
                                                          "DarkBrown",
                                                          "DarkTan",
                                                          "GreenCopper",
                                                          "DkGreenCopper",
                                                          "DustyRose",
                                                          "HuntersGreen",
                                                          "Scarlet",
                                                          "Med_Purple",
                                                          "Light_Purple",
                                                          "Very_Light_Purple",
                                                          "CH2RGB",
                                                          "CRGB2H",
                                                          "CHSL2RGB",
                                                          "CRGB2HSL",
                                                          "CHSV2RGB",
                                                          "CRGB2HSV"};

// What a fitted scene declares itself, before its includes.
constexpr std::array<std::string_view, 3> kSceneExtents = {kExtentsMin, kExtentsMax,
                                                           kExtentsCenter};

// Must stay the same text as the prefix in MeshIdentifier. Were they to differ, a solid called
// SW_Mesh_2 could claim the identifier of the first solid of mesh number 2.
constexpr std::string_view kMeshPrefix = "SW_Mesh_";

// The comparison is exact, capitals included. A part called "red" is still caught, since
// PovIdentifierOf has made it Red by then, and Claim gives it Red_2.
bool Reserved(std::string_view id) {
  const auto in = [&](const auto& names) {
    return std::find(names.begin(), names.end(), id) != names.end();
  };
  return in(kColorsInc) || in(kSceneExtents);
}

// The code points of a name: UTF-8 when it is valid UTF-8, else one byte each.
std::vector<std::uint32_t> CodePoints(std::string_view name) {
  std::vector<std::uint32_t> points;
  for (std::size_t i = 0; i < name.size();) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(name[k]); };
    const unsigned char lead = byte(i);
    // The lead byte tells the length of the sequence. 0x80 to 0xBF are continuation bytes, 0xC0
    // and 0xC1 could only start overlong forms, and from 0xF5 on the value would pass U+10FFFF;
    // these get 0, which makes the name invalid.
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    // The length is checked against the end before the loop below reads a continuation byte, so a
    // name that breaks off inside a sequence is not read past its end.
    bool valid = length > 0 && i + length <= name.size();
    // The mask strips the length bits off the lead: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For é, 0xC3 0xA9, it leaves 3, and the loop makes 3 * 64 + 0x29 = 0xE9.
    std::uint32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (byte(i + k) & 0xC0) == 0x80;
      point = point << 6 | (byte(i + k) & 0x3Fu);
    }
    // Refuses long forms of a point that fits in fewer bytes, such as 0xE0 0x80 0xAF for a slash.
    // Two-byte ones need no test here, as their lead bytes got length 0 above.
    valid = valid && !(length == 3 && point < 0x800) && !(length == 4 && point < 0x10000);
    if (!valid) {
      // One bad sequence makes the whole name single-byte text: what was decoded so far is
      // dropped, so the two readings never mix. In Latin-1, ö is the byte 0xF6, which starts no
      // sequence, and its value is already the code point that LatinLetter looks up.
      points.clear();
      for (const char c : name) points.push_back(static_cast<unsigned char>(c));
      return points;
    }
    points.push_back(point);
    i += length;
  }
  return points;
}

// The ASCII spelling of a Latin-1 letter (U+00C0 to U+00FF), empty for the others.
std::string_view LatinLetter(std::uint32_t point) {
  // Indexed by the distance from U+00C0: ö, U+00F6, is entry 54, "oe". The two empty entries, 23
  // and 55, are the signs × and ÷, which the callers treat like any character without a spelling.
  static constexpr std::array<std::string_view, 64> kSpelling = {
      "A", "A", "A", "A", "Ae", "A", "AE", "C", "E", "E", "E", "E", "I",  "I", "I",  "I",
      "D", "N", "O", "O", "O",  "O", "Oe", "",  "O", "U", "U", "U", "Ue", "Y", "Th", "ss",
      "a", "a", "a", "a", "ae", "a", "ae", "c", "e", "e", "e", "e", "i",  "i", "i",  "i",
      "d", "n", "o", "o", "o",  "o", "oe", "",  "o", "u", "u", "u", "ue", "y", "th", "y"};
  if (point < 0xC0 || point > 0xFF) return {};
  return kSpelling[point - 0xC0];
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

// Gathers the kept characters first, then repairs the start, then the capitals. "Größe 10" becomes
// Groesse_10 and "m6 bolt" becomes M6_bolt. Different names can end as the same identifier;
// telling them apart is left to Claim.
std::string PovIdentifierOf(std::string_view name) {
  std::string id;
  bool gap = false;  // characters left out since the last one kept
  const auto keep = [&](std::string_view text) {
    // A gap is written only once something follows it, and only if something stands before it,
    // which keeps it from either end. Underscores of the name itself are kept characters and do
    // not merge with it: "A_ b" gives A__b.
    if (gap && !id.empty()) id += '_';
    gap = false;
    id += text;
  };
  for (const std::uint32_t point : CodePoints(name)) {
    // The cast keeps only the low byte, so c means something only together with the test for a
    // point below 0x80: U+0141 would otherwise pass as the letter A, 0x41.
    const char c = static_cast<char>(point);
    if (point < 0x80 && (IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_')) {
      keep(std::string_view(&c, 1));
    } else if (const std::string_view spelt = LatinLetter(point); !spelt.empty()) {
      keep(spelt);
    } else {
      gap = true;
    }
  }
  if (id.empty()) return "Part";
  // A name that starts with its own underscore needs no second one: "_x" becomes Part_x, while "10
  // mm" becomes Part_10_mm.
  if (!IsAsciiLetter(id.front())) id.insert(0, id.front() == '_' ? "Part" : "Part_");
  // Runs after the prefix, whose P already counts as a capital, so only a name that starts with a
  // letter of its own is changed here.
  if (std::none_of(id.begin(), id.end(), IsUpper)) {
    // The search always finds one, since id starts with a letter by now. With no capital in id it
    // is a small one, so the subtraction lands within A to Z.
    const auto first = std::find_if(id.begin(), id.end(), IsAsciiLetter);
    *first = static_cast<char>(*first - 'a' + 'A');
  }
  return id;
}

// Unlike PovIdentifierOf it keeps spaces and other ASCII, and it may write an underscore at either
// end: "€€ 5" becomes "_ 5". An empty name stays empty, and different names may give the same
// spelling.
std::string AsciiSpellingOf(std::string_view name) {
  std::string spelt;
  bool gap = false;  // the last character was one without a spelling
  for (const std::uint32_t point : CodePoints(name)) {
    const std::string_view letter = LatinLetter(point);
    if (point < 0x80) {
      spelt += static_cast<char>(point);
    } else if (!letter.empty()) {
      spelt += letter;
    } else if (!gap) {
      spelt += '_';
    }
    gap = point >= 0x80 && letter.empty();
  }
  return spelt;
}

// Three calls with "Bolt" give Bolt, Bolt_2 and Bolt_3. The base is settled first, prefix and cut
// included, because it is also the key of the counter: names that become alike through cutting
// share one.
std::string PartNames::Claim(std::string_view name) {
  std::string base = PovIdentifierOf(name);
  // The meshes' own identifiers are declared by later files too: keep clear of them all.
  if (base.starts_with(kMeshPrefix)) base.insert(0, "Part_");
  // Cutting keeps the start: a cut base stays clear of the meshes' identifiers.
  if (base.size() > kMaxLength) base.resize(kMaxLength);
  // given_ has to be asked in spite of the counter, because an identifier can come from another
  // base: after a part called "Bolt_2", the second "Bolt" must go on to Bolt_3.
  const auto free = [&](const std::string& id) { return !given_.contains(id) && !Reserved(id); };
  auto next = nextSuffix_.try_emplace(base, 1).first;
  std::string id;
  // suffix refers into the map, so one found taken here is passed over in later calls too.
  for (int& suffix = next->second;; ++suffix) {
    if (suffix == 1) {
      id = base;
    } else {
      const std::string number = std::to_string(suffix);
      // Leaves room for the underscore and the digits: with suffix 12, at most 255 - 1 - 2 = 252
      // characters of the base remain. A shorter base is taken whole.
      id.assign(base, 0, std::min(base.size(), kMaxLength - 1 - number.size()));
      id += '_';
      id += number;
    }
    if (free(id)) break;
  }
  // The break skips the loop's own increment, so the counter still stands at the suffix just
  // given; without this step the next call would try it again in vain.
  ++next->second;
  given_.insert(id);
  return id;
}

}  // namespace tesslar
