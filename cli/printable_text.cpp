/*
 * Filters text byte by byte, so that PrintMessage hands the stream a text whose control characters
 * Printable has already replaced.
 */
#include "printable_text.h"

#include "tesslar/mod_std.h"

namespace tesslar::cli {

std::string Printable(std::string_view text, bool lineFeedsKept) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, the bytes of UTF-8 are negative and would count as below 32 without
    // this cast.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 32 && byte != 127) || c == '\t' || (c == '\n' && lineFeedsKept)) {
      shown += c;
    } else {
      shown += EscapedByte(byte);
    }
  }
  return shown;
}

void PrintMessage(std::FILE* stream, std::string_view text, bool lineFeedsKept) {
  std::fprintf(stream, "tesslar-convert: %s\n", Printable(text, lineFeedsKept).c_str());
}

}  // namespace tesslar::cli
