/*
 * Reads the values of the technical options into a TechnicalViews. Each function checks its value
 * completely before it writes, so a refusal leaves the views as they were, and returns the
 * complaint or nullopt.
 */
#include "technical_options.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace tesslar::cli {

namespace {

// The finite number the whole text is, or nothing.
std::optional<double> FiniteNumber(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "10mm" stops before its end and is refused; from_chars also reads "inf" and "nan", which
  // isfinite keeps out.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

constexpr std::string_view kAxes = "xyz";

}  // namespace

std::optional<std::string> AddSection(TechnicalViews& views, const std::string& value) {
  // The place in kAxes is the axis number: "z=-2.5" gives axis 2 at -2.5. "x=" is too short.
  const std::size_t axis = value.size() > 2 && value[1] == '=' ? kAxes.find(value[0]) : kAxes.npos;
  const std::optional<double> at =
      axis == kAxes.npos ? std::nullopt : FiniteNumber(std::string_view(value).substr(2));
  if (!at) return std::string(kSectionComplaint) + ", nicht " + value;
  for (const SectionPlane& plane : views.sections) {
    if (plane.axis == axis) {
      return "Option --section: die Achse " + std::string(1, value[0]) +
             " ist schon geschnitten, eine Ebene je Achse";
    }
  }
  views.sections.push_back({axis, *at});
  return std::nullopt;
}

std::optional<std::string> SetExplosion(TechnicalViews& views, const std::string& value) {
  const std::optional<double> factor = FiniteNumber(value);
  if (!factor || *factor < 0 || *factor > kMostExplosion) {
    return std::string(kExplosionComplaint) + ", nicht " + value;
  }
  views.explosion = *factor;
  return std::nullopt;
}

std::optional<std::string> SetEdges(TechnicalViews& views, const std::string& value) {
  // Handled first, since FiniteNumber finds no number in an empty text.
  if (value.empty()) {
    views.edgeDegrees = kDefaultEdgeDegrees;
    return std::nullopt;
  }
  const std::optional<double> degrees = FiniteNumber(value);
  // Both limits are accepted: 0 and 180 pass.
  if (!degrees || *degrees < kLeastEdgeDegrees || *degrees > kMostEdgeDegrees) {
    return std::string(kEdgesComplaint) + ", nicht " + value;
  }
  views.edgeDegrees = *degrees;
  return std::nullopt;
}

}  // namespace tesslar::cli
