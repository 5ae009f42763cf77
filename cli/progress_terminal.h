#pragma once
// Whether the message stream is a terminal that can show the progress line, which is
// redrawn in place with a carriage return and the "erase to end of line" sequence.

#include <cstdio>
#include <string_view>

namespace tesslar::cli {

// True for a terminal on stderr; on Windows only for a console that takes the escape
// sequences, which this call switches on.
bool StderrShowsProgressLine();

// Shows text as the progress line on stream, in place of the one shown before.
void DrawProgressLine(std::FILE* stream, std::string_view text);
// Clears the progress line, leaving the cursor at the start of the empty line.
void ClearProgressLine(std::FILE* stream);

}  // namespace tesslar::cli
