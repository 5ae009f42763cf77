/*
 * Helpers that read option texts strictly: a text that is not wholly a value gives nullopt, and
 * the callers word the complaint. NumberText goes the other way, for limits named in those
 * complaints.
 */
#include "value_texts.h"

#include <cctype>
#include <cmath>

#include "tesslar/mod_std.h"
#include "tesslar/option_values.h"

namespace tesslar::cli {

std::optional<int> PositiveInt(std::string_view text) {
  const std::optional<int> value = WholeNumber<int>(text);
  if (!value || *value <= 0) return std::nullopt;
  return value;
}

std::optional<double> CreaseAngle(std::string_view text) {
  const std::optional<double> degrees = WholeNumber<double>(text);
  // Written as not at least the minimum so that "nan" is refused too: each comparison with NaN is
  // false.
  if (!degrees || !(*degrees >= kLeastCreaseDegrees) || *degrees > kMostCreaseDegrees) {
    return std::nullopt;
  }
  return degrees;
}

std::string NumberText(double value) {
  char text[32];
  // 32 characters hold the shortest form of every double, at most 24, so the error code needs no
  // look.
  std::string number(text, std::to_chars(text, text + sizeof text, value).ptr);
  if (const std::size_t plus = number.find("e+"); plus != std::string::npos) {
    number.erase(plus + 1, 1);
  }
  return number;
}

std::optional<ViewAngles> ViewOf(std::string_view text) {
  // The first comma divides: "1,2,3" leaves "2,3", which is no number.
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<double> azimuth = WholeNumber<double>(text.substr(0, comma));
  const std::optional<double> elevation = WholeNumber<double>(text.substr(comma + 1));
  if (!azimuth || !elevation || !std::isfinite(*azimuth) || !std::isfinite(*elevation)) {
    return std::nullopt;
  }
  return ViewAngles{*azimuth, *elevation};
}

std::string LowerExtension(std::string_view path) {
  const std::string_view name = FileNameOfPath(path);
  if (name.find('.') == std::string_view::npos) return {};
  std::string extension(ExtensionOfPath(name));
  // tolower is undefined for negative values, which a plain char may have.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

bool LooksNegative(std::string_view word) {
  return word.size() > 1 && word[0] == '-' &&
         (std::isdigit(static_cast<unsigned char>(word[1])) != 0 || word[1] == '.');
}

}  // namespace tesslar::cli
