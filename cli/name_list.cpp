// The names of a --files-from list.

#include <climits>
#include <cstddef>
#include <fstream>
#include <ios>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

#include "command_line.h"
#include "tesslar/native_path.h"

namespace tesslar::cli {

#ifdef PATH_MAX
const std::size_t kLongestListedName = PATH_MAX - 1;
#else
const std::size_t kLongestListedName = 4095;
#endif

namespace {

std::string TooLong(const std::string& list, long long lineNumber) {
  return list + ", Zeile " + std::to_string(lineNumber) + ": der Name ist länger als " +
         std::to_string(kLongestListedName) + " Zeichen";
}

}  // namespace

std::optional<std::vector<std::string>> ReadNameList(const std::string& source) {
  std::ifstream file;
  if (source != "-") {
    file.open(NativePath(source), std::ios::binary);
    if (!file) return std::nullopt;
  }
  std::istream& in = source == "-" ? std::cin : file;
  std::streambuf& buffer = *in.rdbuf();
  const std::string list = "Liste " + source;
  std::vector<std::string> names;
  std::string line;
  long long lineNumber = 1;
  bool nul = false;
  // Read by hand: a line without an end (/dev/zero) stops at the longest name instead
  // of filling the memory. A read error (a directory) throws from the buffer itself.
  for (;;) {
    int c = 0;
    try {
      c = buffer.sbumpc();
    } catch (const std::ios_base::failure&) {
      return std::nullopt;
    }
    if (c == std::char_traits<char>::eof() || c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > kLongestListedName) throw NameListError(TooLong(list, lineNumber));
      if (!line.empty()) {
        if (nul) {
          throw NameListError(list + ", Zeile " + std::to_string(lineNumber) +
                              ": der Name enthält ein Nullzeichen, ein Steuerzeichen, das "
                              "kein Dateiname enthalten kann");
        }
        if (names.size() == kMostListedNames) {
          throw NameListError(list + " nennt mehr als " + std::to_string(kMostListedNames) +
                              " Dateien (Zeile " + std::to_string(lineNumber) + ")");
        }
        names.push_back(std::move(line));
      }
      if (c == std::char_traits<char>::eof()) break;
      line.clear();
      nul = false;
      ++lineNumber;
      continue;
    }
    // One more than the longest name leaves room for the CR before the line's end.
    if (line.size() > kLongestListedName) throw NameListError(TooLong(list, lineNumber));
    if (c == 0) nul = true;
    line += static_cast<char>(c);
  }
  return names;
}

}  // namespace tesslar::cli
