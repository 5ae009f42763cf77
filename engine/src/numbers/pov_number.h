#pragma once
// Whether a word of a vertex line is a number as POV-Ray reads one: an optional sign,
// digits with at most one decimal point (at least one digit), and an optional exponent.
// Words such as "nan", "inf", "1,5" or "0x1p3" make POV-Ray refuse the whole file.

#include <cstdint>
#include <string_view>

#include "base/byte_mask.h"

namespace tesslar {

inline bool IsPovNumber(std::string_view word) {
  const auto isDigit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
  const char* at = word.data();
  const char* const end = at + word.size();
  if (at != end && (*at == '-' || *at == '+')) ++at;
  const char* const integer = at;
  while (at != end && isDigit(*at)) ++at;
  bool anyDigit = at != integer;
  if (at != end && *at == '.') {
    const char* const fraction = ++at;
    while (at != end && isDigit(*at)) ++at;
    anyDigit = anyDigit || at != fraction;
  }
  if (!anyDigit) return false;
  // POV-Ray takes an exponent without digits ("1e", "1e+") as none.
  if (at != end && (*at == 'e' || *at == 'E')) {
    ++at;
    if (at != end && (*at == '-' || *at == '+')) ++at;
    while (at != end && isDigit(*at)) ++at;
  }
  return at == end;
}

}  // namespace tesslar

namespace tesslar {

// A word of this length or longer is more than POV-Ray takes as one token.
inline constexpr std::size_t kPovWordLimit = 256;

// Whether a number may lie beyond the range of a double, or be too long for POV-Ray:
// its exponent has three digits or more after its leading zeros ("e+001", as
// SolidWorks writes, has one), or the word reaches kPovWordLimit. Every other number
// is a finite double as it stands.
inline bool MayBeWide(std::string_view word) {
  if (word.size() >= kPovWordLimit) return true;
  std::size_t at = word.find_first_of("eE");
  if (at == std::string_view::npos) return false;
  ++at;
  if (at < word.size() && (word[at] == '+' || word[at] == '-')) ++at;
  while (at < word.size() && word[at] == '0') ++at;
  return word.size() - at >= 3;
}

// Out of line, so that the rare long word costs the vertex loop no registers.
[[gnu::noinline]] inline bool IsLongPovNumber(std::string_view word, bool& wide) {
  if (!IsPovNumber(word)) return false;
  wide = wide || MayBeWide(word);
  return true;
}

// The same, for a word followed in memory by enough readable bytes that the 16 from
// its start can be loaded: a word of up to 16 bytes is then judged from bit masks of
// its digits, points, exponent letters and signs, with no loop over its bytes. Sets
// wide for a number that MayBeWide, else leaves it alone.
inline bool IsPovNumberInPaddedText(std::string_view word, bool& wide) {
  const std::size_t size = word.size();
  if (size == 0 || size > 16) return IsLongPovNumber(word, wide);
  const char* const at = word.data();
  const std::uint32_t inWord = (std::uint32_t{1} << size) - 1;
  const std::uint32_t digits = DigitMask16(at) & inWord;
  const std::uint32_t points = MatchMask16<'.'>(at) & inWord;
  const std::uint32_t exponent = MatchMask16<'e', 'E'>(at) & inWord;
  const std::uint32_t signs = MatchMask16<'+', '-'>(at) & inWord;
  // Only these characters, at most one point and one exponent letter, a sign only first
  // or right after the exponent letter.
  if ((digits | points | exponent | signs) != inWord) return false;
  if ((points & (points - 1)) != 0 || (exponent & (exponent - 1)) != 0) return false;
  if ((signs & ~(1u | exponent << 1)) != 0) return false;
  // The mantissa, before the exponent letter, holds the point and at least one digit.
  const std::uint32_t mantissa = exponent != 0 ? exponent - 1 : inWord;
  // A nonzero exponent digit three or more places before the end: an exponent of 100
  // or more, as MayBeWide.
  const std::uint32_t afterExponent = exponent != 0 ? inWord & ~((exponent << 1) - 1) : 0;
  const std::uint32_t significant = digits & ~MatchMask16<'0'>(at) & afterExponent;
  wide = wide || (significant & (inWord >> 2)) != 0;
  return (points & ~mantissa) == 0 && (digits & mantissa) != 0;
}

}  // namespace tesslar
