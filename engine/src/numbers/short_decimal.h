#pragma once
// Numbers of at most 15 significant digits, as STL exporters write them, read and
// written without the general conversions of the standard library, which cost several
// times more: such a number converts to the nearest double with one exact operation,
// and is itself the shortest text that reads back as that double (two decimals of 15
// digits or fewer never round to the same double), so writing it only needs its digits
// laid out the way std::to_chars lays out the double's.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tesslar {

// digits x 10^exponent, with its sign, packed into 64 bits; 0 for a number that is not
// short (or not kept), whose text then comes from the double.
class ShortDecimal {
 public:
  ShortDecimal() = default;

  // Reads a POV-Ray number (see IsPovNumber). When it is short, sets value to the
  // nearest double, exactly as std::from_chars would, and gives its decimal; else gives
  // none and leaves value alone (also for integers from 2^53 on, see Write).
  static ShortDecimal Read(std::string_view word, double& value) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const auto isDigit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    const char* at = word.data();
    const char* const end = at + word.size();
    const bool negative = at != end && *at == '-';
    if (at != end && (*at == '-' || *at == '+')) ++at;
    std::uint64_t digits = 0;
    int count = 0;
    int exponent = 0;
    for (; at != end && isDigit(*at); ++at) {
      digits = 10 * digits + static_cast<unsigned>(*at - '0');
      count += digits != 0;  // leading zeros are not significant
    }
    if (at != end && *at == '.') {
      for (++at; at != end && isDigit(*at); ++at, --exponent) {
        digits = 10 * digits + static_cast<unsigned>(*at - '0');
        count += digits != 0;
      }
    }
    if (count > 15) return {};
    if (at != end) {  // an exponent letter, perhaps a sign, perhaps digits
      ++at;
      const bool down = at != end && *at == '-';
      if (at != end && (*at == '-' || *at == '+')) ++at;
      if (end - at > 3) return {};
      int power = 0;
      for (; at != end; ++at) power = 10 * power + (*at - '0');
      exponent += down ? -power : power;
    }
    if (exponent < -22 || exponent > 22) return {};
    const auto magnitude = static_cast<double>(digits);
    const double result =
        exponent < 0 ? magnitude / kPowers[-exponent] : magnitude * kPowers[exponent];
    if (digits == 0) {
      value = negative ? -0.0 : 0.0;
      return ShortDecimal(0, 0, false);  // 0 and -0 are one vertex
    }
    while (digits % 10 == 0) {
      digits /= 10;
      ++exponent;
    }
    // std::to_chars writes an integer from 2^53 on in fixed form with all the digits of
    // the double, not with the zeros of the decimal: leave those to it.
    if (result >= 9007199254740992.0 && FixedIsShorter(Digits(digits), exponent)) return {};
    value = negative ? -result : result;
    return ShortDecimal(digits, exponent, negative);
  }

  explicit operator bool() const { return bits_ != 0; }

  // Writes the number as std::to_chars writes the double it reads as: fixed or
  // scientific, whichever is shorter, fixed when both are as long; at least two
  // exponent digits. out must hold 32 characters. Returns the end of the text.
  char* Write(char* out) const {
    std::uint64_t digits = bits_ & kDigitBits;
    const int exponent = static_cast<int>((bits_ >> kExponentShift) & 0x7F) - kExponentBias;
    if ((bits_ & kNegativeBit) != 0) *out++ = '-';
    if (digits == 0) {
      *out++ = '0';
      return out;
    }
    char text[16];  // the digits, without trailing zeros, two at a time
    char* first = text + sizeof text;
    for (; digits >= 10; digits /= 100) {
      first -= 2;
      std::memcpy(first, kDigitPairs + 2 * (digits % 100), 2);
    }
    if (digits != 0) *--first = static_cast<char>('0' + digits);
    const auto n = static_cast<int>(text + sizeof text - first);
    const int leading = n - 1 + exponent;  // the power of ten of the first digit
    const int magnitude = leading < 0 ? -leading : leading;
    if (FixedIsShorter(n, exponent)) {
      if (exponent >= 0) {
        out = Copy(out, first, n);
        for (int i = 0; i < exponent; ++i) *out++ = '0';
      } else if (leading >= 0) {
        out = Copy(out, first, leading + 1);
        *out++ = '.';
        out = Copy(out, first + leading + 1, n - leading - 1);
      } else {
        *out++ = '0';
        *out++ = '.';
        for (int i = 0; i < -leading - 1; ++i) *out++ = '0';
        out = Copy(out, first, n);
      }
      return out;
    }
    *out++ = first[0];
    if (n > 1) {
      *out++ = '.';
      out = Copy(out, first + 1, n - 1);
    }
    *out++ = 'e';
    *out++ = leading < 0 ? '-' : '+';
    if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
    *out++ = static_cast<char>('0' + magnitude / 10 % 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
    return out;
  }

 private:
  static constexpr std::uint64_t kDigitBits = (std::uint64_t{1} << 50) - 1;  // 10^15 < 2^50
  static constexpr int kExponentShift = 50;
  static constexpr int kExponentBias = 64;  // exponents from -22 to 37 after the zeros
  static constexpr std::uint64_t kNegativeBit = std::uint64_t{1} << 57;
  static constexpr std::uint64_t kKnownBit = std::uint64_t{1} << 63;

  ShortDecimal(std::uint64_t digits, int exponent, bool negative)
      : bits_(kKnownBit | digits |
              static_cast<std::uint64_t>(exponent + kExponentBias) << kExponentShift |
              (negative ? kNegativeBit : 0)) {}

  static constexpr char kDigitPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";

  static int Digits(std::uint64_t number) {
    int n = 0;
    for (; number != 0; number /= 10) ++n;
    return n;
  }

  // Whether the fixed form of n digits x 10^exponent is no longer than the scientific.
  static bool FixedIsShorter(int n, int exponent) {
    const int leading = n - 1 + exponent;
    const int magnitude = leading < 0 ? -leading : leading;
    const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
    const int fixedLength = exponent >= 0 ? n + exponent : leading >= 0 ? n + 1 : 2 - exponent;
    return fixedLength <= scientificLength;
  }

  static char* Copy(char* out, const char* from, int count) {
    std::memcpy(out, from, static_cast<std::size_t>(count));
    return out + count;
  }

  std::uint64_t bits_ = 0;
};

}  // namespace tesslar
