#pragma once
// The value of a short number read straight from its bytes, eight digits at a time, for
// the words of a vertex line that IsPovNumberInPaddedText has just accepted: the masks
// it made of the word's 16 bytes are made again here from the same load, which the
// compiler shares, so that a number is looked at once for both. Only where the value
// is exact by one operation (as ShortDecimal::Read finds it); the rest is left to the
// general reading.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/byte_mask.h"

namespace tesslar {

namespace padded {

// The eight ASCII digits at bytes 0 to 7 of bytes (byte 0 the first digit) as a number.
inline std::uint64_t EightDigits(std::uint64_t bytes) {
  bytes = (bytes & 0x0F0F0F0F0F0F0F0FULL) * 2561 >> 8;
  bytes = (bytes & 0x00FF00FF00FF00FFULL) * 6553601 >> 16;
  return (bytes & 0x0000FFFF0000FFFFULL) * 42949672960001ULL >> 32;
}

// The count digits (0 to 8) from at as a number; the 8 bytes from at must be readable.
inline std::uint64_t Digits(const char* at, unsigned count) {
  if (count == 0) return 0;
  std::uint64_t bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  // The digits moved to the top, behind zero bytes, which read as leading zeros.
  return EightDigits(bytes << (8 * (8 - count)));
}

// The count digits (0 to 4) from at as a number, as an exponent has them; the 4 bytes
// from at must be readable.
inline unsigned FewDigits(const char* at, unsigned count) {
  if (count == 0) return 0;
  std::uint32_t bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  bytes = (bytes << (8 * (4 - count))) & 0x0F0F0F0Fu;
  bytes = bytes * 10 + (bytes >> 8);  // bytes 0 and 2: the two pairs of digits
  return (bytes & 0xFF) * 100 + (bytes >> 16 & 0xFF);
}

inline constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr std::uint64_t kWholePowers[] = {1,      10,      100,      1000,     10000,
                                                 100000, 1000000, 10000000, 100000000};

}  // namespace padded

// Integers below this are exact as doubles.
inline constexpr std::uint64_t kExactIntegers = std::uint64_t{1} << 53;

// Sets value to the word's value, exactly as std::from_chars reads it, and gives true,
// when the word (a POV-Ray number, see IsPovNumberInPaddedText, that is not wide) has at
// most 16 bytes, at most 8 digits before and after its point (16 together below 2^53),
// at most 4 in its exponent, and a power of ten within 22 of them; else gives false and
// leaves value alone. The 24 bytes from the word's start must be readable.
inline bool ValueOfPaddedPovNumber(std::string_view word, double& value) {
  const std::size_t size = word.size();
  if (size > 16) return false;
  const char* const at = word.data();
  const std::uint32_t inWord = (std::uint32_t{1} << size) - 1;
  const std::uint32_t exponent = MatchMask16<'e', 'E'>(at) & inWord;
  const std::uint32_t point = MatchMask16<'.'>(at) & inWord;
  const auto mantissaEnd =
      static_cast<unsigned>(exponent != 0 ? std::countr_zero(exponent) : static_cast<int>(size));
  const bool negative = at[0] == '-';
  const unsigned start = at[0] == '-' || at[0] == '+' ? 1 : 0;
  const unsigned length = mantissaEnd - start;  // of the mantissa, its point included
  std::uint64_t digits = 0;
  unsigned fraction = 0;
  if (length <= 8) {
    // All in one load: the bytes after the point move down onto it.
    std::uint64_t bytes;
    std::memcpy(&bytes, at + start, sizeof bytes);
    unsigned count = length;
    if (point != 0) {
      const unsigned pointAt = static_cast<unsigned>(std::countr_zero(point)) - start;
      const std::uint64_t before = (std::uint64_t{1} << (8 * pointAt)) - 1;
      bytes = (bytes & before) | ((bytes >> 8) & ~before);
      --count;
      fraction = count - pointAt;
    }
    digits = count == 0 ? 0 : padded::EightDigits(bytes << (8 * (8 - count)));
  } else {
    const unsigned pointAt =
        point != 0 ? static_cast<unsigned>(std::countr_zero(point)) : mantissaEnd;
    const unsigned whole = pointAt - start;
    fraction = point != 0 ? mantissaEnd - pointAt - 1 : 0;
    if (whole > 8 || fraction > 8) return false;
    digits = padded::Digits(at + start, whole) * padded::kWholePowers[fraction] +
             padded::Digits(at + pointAt + 1, fraction);
    if (digits >= kExactIntegers) return false;
  }
  int power = 0;
  if (exponent != 0) {
    unsigned i = mantissaEnd + 1;
    const bool down = i < size && at[i] == '-';
    if (i < size && (at[i] == '-' || at[i] == '+')) ++i;
    const auto count = static_cast<unsigned>(size - i);
    if (count > 4) return false;
    power = static_cast<int>(padded::FewDigits(at + i, count));  // under 100: not wide
    if (down) power = -power;
  }
  power -= static_cast<int>(fraction);
  if (power < -22 || power > 22) return false;
  const auto magnitude = static_cast<double>(digits);
  const double result =
      power < 0 ? magnitude / padded::kPowers[-power] : magnitude * padded::kPowers[power];
  value = negative ? -result : result;
  return true;
}

}  // namespace tesslar
