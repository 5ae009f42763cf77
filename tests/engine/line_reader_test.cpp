/*
 * Checks that a LineReader splits a stream into the same lines however the bytes arrive. A
 * memory-backed InputFile hands them out in pieces of a chosen size, and two helpers drain a
 * reader over it into a vector, one with the text alone, the other with each line's counted length
 * as well. A table covers the kinds of line end, and two larger tests cover lines beyond the
 * reader's limit and many short lines across read boundaries.
 */
#include "read/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tesslar {
namespace {

// Hands out the bytes in pieces of a fixed size, so that line ends fall on the
// boundaries between reads.
class MemoryInput : public InputFile {
 public:
  // The piece size must be above zero: with zero the first Read would already give 0 bytes, as at
  // the end of the input.
  MemoryInput(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    // The smallest of the caller's room, the piece and what is left, so the last piece may be
    // short and every Read after it gives 0.
    const std::size_t n = std::min({size, piece_, bytes_.size() - offset_});
    std::memcpy(buffer, bytes_.data() + offset_, n);
    offset_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t offset_ = 0;
};

std::vector<std::string> Lines(const std::string& bytes, std::size_t piece) {
  MemoryInput input(bytes, piece);
  LineReader reader(input);
  std::vector<std::string> lines;
  // The view is copied into a string before the next call of Next, so the result does not depend
  // on how long the reader keeps a line's bytes.
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  return lines;
}

struct LineCase {
  const char* name;
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  std::vector<std::string> lines;
};

class LineEnds : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineEnds, SplitTheSameWhereverTheReadsEnd) {
  const LineCase& c = GetParam();
  // Pieces of one byte put the CR and the LF of every pair into different reads; the largest size
  // hands out each case in one read.
  for (const std::size_t piece :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1} << 20}) {
    EXPECT_EQ(Lines(c.bytes, piece), c.lines) << "read pieces of " << piece;
  }
}

// CR, LF and CR LF each end one line, but LF CR is two ends with an empty line between. EmptyLines
// reads as CR LF, CR LF, LF, CR: four empty lines. A line end at the very end of the input starts
// no further line.
INSTANTIATE_TEST_SUITE_P(
    Table, LineEnds,
    ::testing::Values(
        LineCase{"Empty", "", {}}, LineCase{"CrLf", "a\r\nbc\r\n", {"a", "bc"}},
        LineCase{"LoneCr", "a\rbc\r", {"a", "bc"}}, LineCase{"LoneLf", "a\nbc\n", {"a", "bc"}},
        LineCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
        LineCase{"Mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        LineCase{"NoFinalLineEnd", "solid x\r\nendsolid", {"solid x", "endsolid"}},
        LineCase{"EmptyLines", "\r\n\r\n\n\r", {"", "", "", ""}},
        LineCase{"OnlyLineEnd", "\r\n", {""}},
        LineCase{"NulBytesAreCharacters", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A line longer than the reader holds gives its words within the first
// kLongestHeldLine bytes and its full length; the lines after it are untouched.
struct CutLine {
  std::string text;  // what is handed out
  // The length of the whole line in the input, also where text holds only its beginning.
  std::int64_t counted;
};

std::vector<CutLine> CutLines(const std::string& bytes, std::size_t piece) {
  MemoryInput input(bytes, piece);
  LineReader reader(input);
  std::vector<CutLine> lines;
  // The length is asked for right after Next, while the reader still stands at that line.
  std::string_view line;
  while (reader.Next(line)) lines.push_back({std::string(line), reader.CountedLength(line)});
  return lines;
}

TEST(LineReader, CutsLinesLongerThanItHoldsAndCountsThemWhole) {
  const std::size_t big = 3 * LineReader::kLongestHeldLine + 7;
  // Without a blank there is no place to cut, so the text comes back empty and only the count
  // tells of the line.
  const std::string noBlank(big, 'x');
  std::string words = "vertex 1 2 3";
  while (words.size() < big) words += " 1.000000e+000";
  // A line that fills the buffer exactly up to a CR, once the buffer has grown.
  std::string toCr(LineReader::kLongestHeldLine - 1, 'z');
  // The blank offers a place to cut, so getting the line back whole proves that it was held, not
  // cut.
  toCr[10] = ' ';
  const std::string bytes = noBlank + "\r\nshort\r" + words + "\n" + toCr + "\r\n" +
                            std::string(2 * toCr.size() + 1, 'w') + "\r" + "next\r\n" + words;
  for (const std::size_t piece : {std::size_t{4093}, std::size_t{1} << 20, std::size_t{3} << 20}) {
    const auto lines = CutLines(bytes, piece);
    ASSERT_EQ(lines.size(), 7u) << "pieces of " << piece;
    EXPECT_EQ(lines[0].text, "");
    EXPECT_EQ(lines[0].counted, static_cast<std::int64_t>(big));
    EXPECT_EQ(lines[1].text, "short");
    EXPECT_EQ(lines[1].counted, 5);
    // The same long line twice: once ended by LF, once by the end of the input.
    for (const std::size_t i : {std::size_t{2}, std::size_t{6}}) {
      EXPECT_EQ(lines[i].counted, static_cast<std::int64_t>(words.size()));
      EXPECT_LE(lines[i].text.size(), LineReader::kLongestHeldLine);
      EXPECT_GT(lines[i].text.size(), LineReader::kLongestHeldLine / 2);
      // Whole words only: the text is the line's start up to a blank.
      EXPECT_EQ(words.compare(0, lines[i].text.size(), lines[i].text), 0);
      // Past the first words, a 1 occurs only as the first character of a number, so the cut lies
      // directly after a blank.
      EXPECT_EQ(words[lines[i].text.size()], '1') << "a word was cut";
    }
    EXPECT_EQ(lines[3].text, toCr);
    EXPECT_EQ(lines[4].counted, static_cast<std::int64_t>(2 * toCr.size() + 1));
    EXPECT_EQ(lines[5].text, "next");
  }
}

TEST(LineReader, ManyShortLinesAcrossBlocks) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i)
    bytes += std::to_string(i) + (i % 3 == 0 ? "\r" : i % 3 == 1 ? "\n" : "\r\n");
  const auto lines = Lines(bytes, 4093);
  ASSERT_EQ(lines.size(), 100000u);
  // A step of 997 is no multiple of 3, so the samples take in all three line ends.
  for (int i = 0; i < 100000; i += 997)
    EXPECT_EQ(lines[static_cast<std::size_t>(i)], std::to_string(i));
}

}  // namespace
}  // namespace tesslar
