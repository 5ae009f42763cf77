/*
 * Looks for a part colour in the header; without the marker and four bytes after it, partColor_
 * stays empty.
 */
#include "facets/facet_color.h"

namespace tesslar {

FacetColors::FacetColors(std::string_view header) {
  static constexpr std::string_view kColor = "COLOR=";
  const std::size_t at = header.find(kColor);
  if (at == std::string_view::npos || header.size() - at < kColor.size() + 4) return;
  const auto byte = [&](std::size_t i) {
    // Where char is signed, widening byte 200 directly would give 65480.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(header[at + kColor.size() + i]));
  };
  partColor_ = FacetColor{byte(0), byte(1), byte(2), 255};  // the alpha byte is not used
}

}  // namespace tesslar
