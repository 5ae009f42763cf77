#pragma once
// The values of options read from their texts, and numbers written for their complaints.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "tesslar/scene_options.h"

namespace tesslar::cli {

// The number the whole text is, or nothing.
template <class Number>
std::optional<Number> WholeNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A whole number above 0, or nothing.
std::optional<int> PositiveInt(std::string_view text);

// The angle of --smooth=ANGLE in degrees, within the crease angle's range, or nothing.
std::optional<double> CreaseAngle(std::string_view text);

// The shortest text of a number, an exponent without its plus: "89", "1e-269", "1e269".
std::string NumberText(double value);

// The two angles of --view in degrees, "AZIMUTH,ELEVATION", both finite; the elevation
// is not checked here.
std::optional<ViewAngles> ViewOf(std::string_view text);

// The file name's extension in lower case: "GIF" is "gif".
std::string LowerExtension(std::string_view path);

// "-1", "-.5": no option starts so.
bool LooksNegative(std::string_view word);

}  // namespace tesslar::cli
