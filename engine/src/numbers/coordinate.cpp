#include "numbers/coordinate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "numbers/short_decimal.h"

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

}  // namespace

std::optional<double> ValueOfPovNumber(std::string_view word) {
  if (double value = 0.0; ShortDecimal::Read(word, value)) return value;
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
