/*
 * Produces ASCII STL text of two kinds: facets of pseudo-random numbers, whose count can be chosen
 * from a wanted file size, and a closed torus computed from its angles. Both writers collect text
 * in a string and flush it at about 1 MiB, so memory does not grow with the facet count. The
 * random facets form no surface; the torus repeats its vertices digit for digit.
 */
#include "sw_stl_generator.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace tesslar::bench {

namespace {

// Bytes of one facet: normal line, loop, three vertices, endloop, endfacet.
constexpr std::int64_t kFacetBytes = 56 + 18 + 3 * 60 + 15 + 13;

class Numbers {
 public:
  // Xorshift never leaves a state of zero; the + 1 keeps seed 0 from starting there.
  explicit Numbers(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}

  // Appends a number in SolidWorks' form: sign, d.dddddd, "e", sign, three digits.
  void Append(std::string& out) {
    // One draw supplies the sign (bit 0), the mantissa (bits 8 and up) and the exponent (bits 40
    // and up).
    const std::uint64_t r = Next();
    out += (r & 1) ? '-' : ' ';
    if (out.back() == ' ') out.pop_back();
    std::uint64_t mantissa = 1000000 + (r >> 8) % 9000000;  // 7 digits, first not 0
    char digits[7];
    for (int i = 6; i >= 0; --i, mantissa /= 10) digits[i] = static_cast<char>('0' + mantissa % 10);
    out += digits[0];
    out += '.';
    out.append(digits + 1, 6);
    const int exponent = static_cast<int>((r >> 40) % 5);  // e+000 .. e+004
    out += "e+00";
    out += static_cast<char>('0' + exponent);
  }

 private:
  std::uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  std::uint64_t state_;
};

// A number in SolidWorks' form -1.234567e+002: the same value gives the same text.
void AppendSolidWorksNumber(std::string& out, double value) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%.6e", value);
  // The C library writes at least two exponent digits; SolidWorks writes three.
  const char* const e = std::strchr(text, 'e');
  // Splits after the exponent's sign: 123.4567 prints as 1.234567e+02, so "1.234567e+" is kept, a
  // 0 put in, then "02" added. The value must be finite, or there is no e to find.
  out.append(text, static_cast<std::size_t>(e + 2 - text));
  if (text + length - (e + 2) == 2) out += '0';
  out.append(e + 2);
}

}  // namespace

// A facet takes 282 bytes when no number has a minus sign, and each sign adds one, so the size is
// a lower bound: 1000000 bytes give 3546 + 1 facets, at least 1000254 bytes.
std::int64_t FacetsForSize(std::int64_t bytes) { return bytes / kFacetBytes + 1; }

bool WriteSolidWorksStl(std::FILE* out, std::int64_t facets, std::uint64_t seed) {
  Numbers numbers(seed);
  std::string text = "solid benchmark_part\r\n";
  text.reserve(1 << 20);
  for (std::int64_t i = 0; i < facets; ++i) {
    text += "   facet normal ";
    for (int k = 0; k < 3; ++k) {
      numbers.Append(text);
      // After the third number only the CR is added; the LF starts the next literal.
      text += k < 2 ? ' ' : '\r';
    }
    text += "\n      outer loop\r\n";
    for (int v = 0; v < 3; ++v) {
      text += "         vertex ";
      for (int k = 0; k < 3; ++k) {
        numbers.Append(text);
        if (k < 2) text += ' ';
      }
      text += "\r\n";
    }
    text += "      endloop\r\n   endfacet\r\n";
    // A facet is at most 294 bytes, 282 plus twelve signs, so flushing 512 short of the reserved
    // size keeps the string from reallocating.
    if (text.size() > (1 << 20) - 512) {
      if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) return false;
      text.clear();
    }
  }
  text += "endsolid benchmark_part\r\n";
  return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

bool WriteSolidWorksStlFile(const std::string& path, std::int64_t facets, std::uint64_t seed) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = WriteSolidWorksStl(out, facets, seed);
  // fclose comes first so that the file is closed even after a failed write, and its own flush can
  // still turn the result false.
  return std::fclose(out) == 0 && written;
}

bool WriteSolidWorksTorusFile(const std::string& path, std::int64_t facets) {
  // rings x sides quads of two facets, with about as many rings as sides.
  const auto sides = static_cast<int>(std::sqrt(static_cast<double>(facets) / 2.0)) + 1;
  // For 20000 facets: 101 sides, 20000 / 202 + 1 = 100 rings, thus 20200 facets.
  const auto rings = static_cast<int>(facets / (2 * sides)) + 1;
  const double major = 100.0;
  const double minor = 35.0;
  const auto point = [&](int ring, int side) {
    // The modulo makes the last ring and side reuse the angles of the first, so the seam's
    // vertices get identical text and the surface closes.
    const double u = 2 * std::numbers::pi * (ring % rings) / rings;
    const double v = 2 * std::numbers::pi * (side % sides) / sides;
    return std::vector<double>{(major + minor * std::cos(v)) * std::cos(u),
                               (major + minor * std::cos(v)) * std::sin(u), minor * std::sin(v)};
  };
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  std::string text = "solid torus\r\n";
  bool written = true;
  const auto facet = [&](const std::vector<double>& a, const std::vector<double>& b,
                         const std::vector<double>& c) {
    text += "   facet normal 0.000000e+000 0.000000e+000 0.000000e+000\r\n      outer loop\r\n";
    for (const auto* p : {&a, &b, &c}) {
      text += "         vertex ";
      for (int k = 0; k < 3; ++k) {
        AppendSolidWorksNumber(text, (*p)[static_cast<std::size_t>(k)]);
        text += k < 2 ? " " : "\r\n";
      }
    }
    text += "      endloop\r\n   endfacet\r\n";
    if (text.size() > (1 << 20)) {
      // After a failure written stays false and further writes are skipped, but the text is still
      // cleared.
      written = written && std::fwrite(text.data(), 1, text.size(), out) == text.size();
      text.clear();
    }
  };
  for (int ring = 0; ring < rings; ++ring) {
    for (int side = 0; side < sides; ++side) {
      // Both facets share the quad's diagonal and run counter-clockwise seen from outside.
      facet(point(ring, side), point(ring + 1, side), point(ring + 1, side + 1));
      facet(point(ring, side), point(ring + 1, side + 1), point(ring, side + 1));
    }
  }
  text += "endsolid\r\n";
  written = written && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace tesslar::bench
