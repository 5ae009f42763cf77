#pragma once
// Splits an input file into lines, holding one block of the file at a time.
// A line ends at CR LF, at a lone CR or at a lone LF; the line end is not part of
// the line; a final line without line end counts, a line end at the very end of the
// file yields no further empty line.

#include <cstddef>
#include <string_view>
#include <vector>

#include "file_system.h"

namespace tesslar {

class LineReader {
 public:
  explicit LineReader(InputFile& input);

  // The next line, valid until the next call; false at the end of the file.
  // Throws FileError when reading fails.
  bool Next(std::string_view& line);

 private:
  std::size_t FindLineEnd();
  bool Refill();

  InputFile& input_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // start of the unread data
  std::size_t end_ = 0;    // end of the data in the buffer
  bool atEnd_ = false;
  // Positions of the next CR and LF at or after begin_ (end_ when none is left), so that
  // every byte is scanned once for each even when lines end in only one of them.
  std::size_t nextCr_ = 0;
  std::size_t nextLf_ = 0;
};

}  // namespace tesslar
