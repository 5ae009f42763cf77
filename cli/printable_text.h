#pragma once
// Texts for the terminal: a file name may hold control characters (escape sequences,
// carriage returns) that must not reach the terminal raw.

#include <cstdio>
#include <string>
#include <string_view>

namespace tesslar::cli {

// text with every control character (below 32, and 127) written as \xNN, line feeds
// too unless they part a message of several lines, tabs not; all other bytes, those of
// UTF-8 included, as they are.
std::string Printable(std::string_view text, bool lineFeedsKept = false);

// One message of tesslar-convert on a stream: the program's name before the text, made
// printable, and a line end after it. A message is one line: a line feed in it comes
// from a value it names, unless it is one of several lines (lineFeedsKept).
void PrintMessage(std::FILE* stream, std::string_view text, bool lineFeedsKept = false);

}  // namespace tesslar::cli
