#pragma once
// Whether the message stream is a terminal that can show the progress line, which is
// redrawn in place with a carriage return and the "erase to end of line" sequence.

namespace tesslar::cli {

// True for a terminal on stderr; on Windows only for a console that takes the escape
// sequences, which this call switches on.
bool StderrShowsProgressLine();

}  // namespace tesslar::cli
