/*
 * Builds the pieces of POV-Ray text that output files share, and tests whether a path or name may
 * go into a line of one. The functions keep no state and lean on each other: WriteFileHead ends
 * with DateLine's text, FitsInIncludeLine adds the double quote to what FitsInComment refuses, and
 * PovVector joins three results of PovNumber.
 */
#include "write/pov_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "tesslar/build_info.h"
#include "write/text_writer.h"

namespace tesslar {

void WriteFileHead(TextWriter& out, std::string_view titleLine, std::string_view path,
                   const Clock& clock) {
  out.AppendLine(titleLine);
  out.AppendLine(build::kCreditLine);
  out.Append("// File: ");
  out.AppendLine(path);
  out.AppendLine(DateLine(clock));
}

std::string DateLine(const Clock& clock) {
  std::string line = "// Date: " + clock.ShortDate();
  line += ' ';
  line += clock.ShortTime();
  return line;
}

bool FitsInComment(std::string_view path) {
  return std::none_of(path.begin(), path.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control characters
    // without the cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

bool FitsInIncludeLine(std::string_view name) {
  return FitsInComment(name) && name.find('"') == std::string_view::npos;
}

bool IsAscii(std::string_view name) {
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// At most 8 + 11 + 1 + 19 = 39 characters, so to_chars has room. No terminating null is written.
std::string_view MeshIdentifier(std::int32_t meshNumber, std::int64_t solidNumber, char* out) {
  static constexpr std::string_view kPrefix = "SW_Mesh_";
  char* const end = out + kMaxMeshIdentifier;
  char* next = std::copy(kPrefix.begin(), kPrefix.end(), out);
  next = std::to_chars(next, end, meshNumber).ptr;
  if (solidNumber > 1) {
    *next++ = '_';
    next = std::to_chars(next, end, solidNumber).ptr;
  }
  return {out, static_cast<std::size_t>(next - out)};
}

std::string PovNumber(double value, double within) {
  if (value == 0.0) return "0";
  char buffer[32];
  char* end = buffer;
  // One third comes out as 0.3333333 when within is 0.001, but takes 16 digits when it is 0.
  for (int digits = 7; digits <= 17; ++digits) {
    end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits)
              .ptr;
    double back = 0.0;
    std::from_chars(buffer, end, back);
    if (back == value || std::fabs(back - value) <= within) break;
  }
  return {buffer, end};
}

std::string PovVector(double x, double y, double z, double within) {
  std::string text = "<";
  text.append(PovNumber(x, within)).append(", ").append(PovNumber(y, within)).append(", ");
  text.append(PovNumber(z, within)).append(">");
  return text;
}

}  // namespace tesslar
