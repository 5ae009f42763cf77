#pragma once
// Reads one coordinate word of a vertex line as the number POV-Ray reads in it: the
// words that IsPovNumber accepts (signs, "+" too, exponents, no digits before the
// point, an exponent letter without digits taken as none).

#include <optional>
#include <string_view>

namespace tesslar {

// The value of a word known to be such a number (IsPovNumber), which is not checked
// again, or nothing when it is too large for a double.
std::optional<double> ValueOfPovNumber(std::string_view word);

}  // namespace tesslar
