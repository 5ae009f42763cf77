/*
 * Messages pass through a byte-by-byte escape before they are printed behind the program's name.
 */
#include "printable_text.h"

namespace tesslar::cli {

std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes would be negative without this cast and be escaped too.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 32 && byte != 127) || c == '\n' || c == '\t') {
      shown += c;
      continue;
    }
    shown += "\\x";
    // High half first: escape, 27, gives 1 and 11, so \x1B.
    shown += kHex[byte >> 4];
    shown += kHex[byte & 15];
  }
  return shown;
}

void PrintMessage(std::FILE* stream, std::string_view text) {
  // The text is an argument, not the format, so a % in a file name prints as it is.
  std::fprintf(stream, "tesslar-convert: %s\n", Printable(text).c_str());
}

}  // namespace tesslar::cli
