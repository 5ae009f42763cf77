/*
 * Small text helpers: they cut a path at its last separator or dot, join its parts, fold its case
 * into a key on Windows, and make line feeds visible.
 */
#include "tesslar/mod_std.h"

namespace tesslar {

std::string_view FileNameOfPath(std::string_view path) {
  const auto cut = path.rfind(kPathSeparator);
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string_view ExtensionOfPath(std::string_view path) {
  const auto cut = path.rfind('.');
  // Without a dot the whole path comes back, whereas NameWithoutExtension then gives an empty
  // view; "a.b.stl" gives "stl".
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string_view NameWithoutExtension(std::string_view path) {
  const auto cut = path.rfind('.');
  return cut == std::string_view::npos ? std::string_view{} : path.substr(0, cut);
}

std::string EscapedByte(unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // The high four bits pick the first digit, the low four the second: 10 gives \x0A.
  return {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
}

std::string LineFeedsEscaped(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    if (c == '\n') {
      shown += EscapedByte('\n');
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string path;
  path.reserve(directory.size() + 1 + name.size());
  path.append(directory).push_back(kPathSeparator);
  path.append(name);
  return path;
}

std::string PathKey(std::string_view path) {
  std::string key(path);
#ifdef _WIN32
  for (char& c : key) {
    // Only ASCII letters are folded; other bytes stay as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
#endif
  return key;
}

}  // namespace tesslar
