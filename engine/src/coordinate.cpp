#include "coordinate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "pov_number.h"

namespace tesslar {

namespace {

// from_chars reports a number too small for a double like one too large; POV-Ray
// reads the small one as zero. Tells them apart by the mantissa and the exponent.
bool Underflows(const char* first, const char* last) {
  const char* const e = std::find_if(first, last, [](char c) { return c == 'e' || c == 'E'; });
  if (e == last) return false;
  double mantissa = 0.0;
  if (std::from_chars(first, e, mantissa).ec != std::errc()) return false;
  const char* exponentStart = e + 1;
  if (exponentStart != last && *exponentStart == '+') ++exponentStart;
  long exponent = 0;
  const auto [end, error] = std::from_chars(exponentStart, last, exponent);
  if (error == std::errc::result_out_of_range) return *exponentStart == '-';
  if (error != std::errc() || end != last) return false;
  return mantissa == 0.0 || std::log10(std::fabs(mantissa)) + static_cast<double>(exponent) < 0.0;
}

// Most coordinate words are short decimals ("1.018757e+002"): their digits fit a 64-bit
// integer below 2^53 and their power of ten is exact in a double, so one multiplication
// or division rounds the exact value once, just as from_chars would, at a fraction of
// its cost. Returns false for every other word, which then goes the long way.
bool ReadShortDecimal(std::string_view word, double& value) {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr int kLargestExactPower = 22;
  constexpr int kMostDigits = 19;  // 19 nines still fit 64 bits
  const auto digit = [](char c) { return static_cast<unsigned>(c) - unsigned{'0'}; };
  const char* at = word.data();
  const char* const end = at + word.size();
  bool negative = false;
  if (at != end && (*at == '-' || *at == '+')) negative = *at++ == '-';
  std::uint64_t mantissa = 0;
  int digits = 0;
  int power = 0;
  for (; at != end && digit(*at) < 10; ++at, ++digits) mantissa = mantissa * 10 + digit(*at);
  if (at != end && *at == '.') {
    for (++at; at != end && digit(*at) < 10; ++at, ++digits, --power) {
      mantissa = mantissa * 10 + digit(*at);
    }
  }
  if (digits == 0 || digits > kMostDigits) return false;
  if (at != end && (*at == 'e' || *at == 'E')) {
    ++at;
    bool negativeExponent = false;
    if (at != end && (*at == '-' || *at == '+')) negativeExponent = *at++ == '-';
    int exponent = 0;
    // No digits at all is no exponent, as POV-Ray reads it; four are plenty for a double.
    for (int n = 0; at != end && digit(*at) < 10; ++at, ++n) {
      if (n == 4) return false;
      exponent = exponent * 10 + static_cast<int>(digit(*at));
    }
    power += negativeExponent ? -exponent : exponent;
  }
  if (at != end || mantissa > (std::uint64_t{1} << 53)) return false;
  if (power < -kLargestExactPower || power > kLargestExactPower) return false;
  const auto exact = static_cast<double>(mantissa);
  const double magnitude = power < 0 ? exact / kPowersOfTen[-power] : exact * kPowersOfTen[power];
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

std::optional<double> ParseCoordinate(std::string_view word) {
  if (double value = 0.0; ReadShortDecimal(word, value)) return value;
  if (!IsPovNumber(word)) return std::nullopt;
  const char* first = word.data();
  const char* last = first + word.size();
  if (*first == '+') ++first;  // from_chars takes a minus only
  // An exponent letter without digits, perhaps with its sign, is no exponent.
  if (last[-1] == '+' || last[-1] == '-') --last;
  if (last[-1] == 'e' || last[-1] == 'E') --last;
  double value = 0.0;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error == std::errc::result_out_of_range && end == last && Underflows(first, last)) {
    return *first == '-' ? -0.0 : 0.0;
  }
  if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace tesslar
