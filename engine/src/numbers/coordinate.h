#pragma once
// Reads one coordinate word of a vertex line as the number POV-Ray reads in it: the
// words that IsPovNumber accepts (signs, "+" too, exponents, no digits before the
// point, an exponent letter without digits taken as none).

#include <optional>
#include <string_view>

namespace tesslar {

// The value, or nothing when the word is no such number or too large for a double.
std::optional<double> ParseCoordinate(std::string_view word);

// The same for a word known to be such a number (IsPovNumber), which is not checked
// again.
std::optional<double> ValueOfPovNumber(std::string_view word);

}  // namespace tesslar
