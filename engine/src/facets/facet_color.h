#pragma once
// The colours a binary STL file may carry in the two attribute bytes of each facet.
// Two conventions are common, with opposite bit orders and opposite meanings of the
// top bit, so the header decides which one a file follows:
// - a header holding "COLOR=" and four bytes red, green, blue, alpha gives the part's
//   colour; bit 15 of a facet's word is 0 when the facet has a colour of its own, in
//   bits 0-4 red, 5-9 green, 10-14 blue, and 1 when the part's colour applies;
// - otherwise bit 15 set marks a valid colour, in bits 0-4 blue, 5-9 green, 10-14 red,
//   and bit 15 clear means no colour, as in a plain STL file.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tesslar {

// Red, green and blue, each from 0 to scale; scale 0 stands for no colour.
struct FacetColor {
  std::uint16_t red = 0;
  std::uint16_t green = 0;
  std::uint16_t blue = 0;
  std::uint16_t scale = 0;

  bool operator==(const FacetColor&) const = default;
  explicit operator bool() const { return scale != 0; }
};

class FacetColors {
 public:
  // From the 80 header bytes of a binary file.
  explicit FacetColors(std::string_view header);

  // The colour of the facet with these attribute bytes (little-endian), or none.
  FacetColor Of(std::uint16_t attribute) const {
    if (partColor_) {
      if ((attribute & 0x8000u) != 0) return *partColor_;
      return {Five(attribute, 0), Five(attribute, 5), Five(attribute, 10), 31};
    }
    if ((attribute & 0x8000u) == 0) return {};
    return {Five(attribute, 10), Five(attribute, 5), Five(attribute, 0), 31};
  }

 private:
  static std::uint16_t Five(std::uint16_t word, int shift) {
    return static_cast<std::uint16_t>((static_cast<unsigned>(word) >> shift) & 0x1Fu);
  }

  std::optional<FacetColor> partColor_;  // set when the header says "COLOR="
};

}  // namespace tesslar
