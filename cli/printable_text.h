#pragma once
// Texts for the terminal: a file name may hold control characters (escape sequences,
// carriage returns) that must not reach the terminal raw.

#include <cstdio>
#include <string>
#include <string_view>

namespace tesslar::cli {

// text with every control character (below 32, and 127) written as \xNN, except the
// line feeds that part a message into lines and tabs; all other bytes, those of UTF-8
// included, as they are.
std::string Printable(std::string_view text);

// One message of tesslar-convert on a stream: the program's name before the text, made
// printable, and a line end after it.
void PrintMessage(std::FILE* stream, std::string_view text);

}  // namespace tesslar::cli
