#include "sw_stl_generator.h"

#include <string>

namespace tesslar::bench {

namespace {

// Bytes of one facet: normal line, loop, three vertices, endloop, endfacet.
constexpr std::int64_t kFacetBytes = 56 + 18 + 3 * 60 + 15 + 13;

class Numbers {
 public:
  explicit Numbers(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}

  // Appends a number in SolidWorks' form: sign, d.dddddd, "e", sign, three digits.
  void Append(std::string& out) {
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

}  // namespace

std::int64_t FacetsForSize(std::int64_t bytes) { return bytes / kFacetBytes + 1; }

bool WriteSolidWorksStl(std::FILE* out, std::int64_t facets, std::uint64_t seed) {
  Numbers numbers(seed);
  std::string text = "solid benchmark_part\r\n";
  text.reserve(1 << 20);
  for (std::int64_t i = 0; i < facets; ++i) {
    text += "   facet normal ";
    for (int k = 0; k < 3; ++k) {
      numbers.Append(text);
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
  return std::fclose(out) == 0 && written;
}

}  // namespace tesslar::bench
