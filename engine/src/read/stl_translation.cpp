#include "read/stl_translation.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "base/byte_mask.h"
#include "read/binary_stl.h"
#include "read/line_reader.h"
#include "run/file_translation.h"

namespace tesslar {

namespace {

// Takes the words of one line off its front, one at a time: words are separated by
// runs of blanks and tabs. It works on a bit mask of the blanks of 64 bytes at a time,
// so that finding a word's start and end costs a few instructions and no branch per
// byte; SplitLine and the translation both use it, so they cannot disagree.
class WordCursor {
 public:
  // readablePast: how many bytes after the line's end may be read; with a window's
  // width or more, windows are loaded whole, with no care for where the line ends.
  explicit WordCursor(std::string_view line, std::size_t readablePast = 0)
      : line_(line), padded_(readablePast >= kWindow) {
    Load(0);
  }

  // The next word, pointing into the line; empty when the line holds no more. Inlined
  // always: a call costs more than the work.
  [[gnu::always_inline]] std::string_view Next() {
    while (~blanks_ == 0) {  // nothing but blanks left in this window
      if (base_ + kWindow >= line_.size()) return {line_.data() + line_.size(), 0};
      Load(base_ + kWindow);
    }
    const int start = std::countr_zero(~blanks_);
    const std::size_t wordStart = base_ + static_cast<std::size_t>(start);
    // Blanks at or after the word's start; bits below it are blanks or consumed.
    std::uint64_t after = blanks_ & (~std::uint64_t{0} << start);
    while (after == 0) {  // the word runs on into the next window
      Load(base_ + kWindow);
      after = blanks_;
    }
    const int stop = std::countr_zero(after);
    blanks_ |= (std::uint64_t{1} << stop) - 1;  // the word is consumed
    const std::size_t wordEnd = base_ + static_cast<std::size_t>(stop);
    return {line_.data() + wordStart, wordEnd - wordStart};
  }

 private:
  static constexpr std::size_t kWindow = 64;  // bytes, one bit each in blanks_

  // Bit i set when byte from + i is a blank or lies past the line's end; reads no byte
  // outside the line.
  std::uint32_t BlankBits16(std::size_t from) const {
    const std::size_t size = line_.size();
    if (from >= size) return 0xFFFF;
    const std::size_t left = size - from;
    const char* const data = line_.data();
    if (left >= 16) return MatchMask16<' ', '\t'>(data + from);
    if (size >= 16) {  // the line's last 16 bytes, shifted so that bit 0 is from
      const std::uint32_t bits = MatchMask16<' ', '\t'>(data + size - 16) >> (16 - left);
      return (bits | (0xFFFFu << left)) & 0xFFFF;
    }
    std::uint32_t bits = (0xFFFFu << left) & 0xFFFF;
    for (std::size_t i = 0; i < left; ++i) {
      bits |= std::uint32_t{IsOneOf<' ', '\t'>(data[from + i])} << i;
    }
    return bits;
  }

  [[gnu::always_inline]] void Load(std::size_t base) {
    base_ = base;
    if (padded_) {
      blanks_ = MatchMask64<' ', '\t'>(line_.data() + base);
      const std::size_t inLine = line_.size() - base;  // Load is never called past the end
      if (inLine < kWindow) blanks_ |= ~std::uint64_t{0} << inLine;
      return;
    }
    LoadWithinLine();
  }

  // The window without reading a byte past the line's end.
  [[gnu::noinline]] void LoadWithinLine() {
    blanks_ = std::uint64_t{BlankBits16(base_)} | std::uint64_t{BlankBits16(base_ + 16)} << 16 |
              std::uint64_t{BlankBits16(base_ + 32)} << 32 |
              std::uint64_t{BlankBits16(base_ + 48)} << 48;
  }

  std::string_view line_;
  bool padded_;
  std::size_t base_ = 0;      // offset of the window in the line
  std::uint64_t blanks_ = 0;  // blank, consumed or past-the-end bytes of the window
};

enum class Keyword { None, Solid, Facet, Outer, Vertex, EndLoop, EndFacet, EndSolid };

// Up to eight bytes of a word as one number, byte i in bits 8i to 8i+7, ASCII letters
// made lower case: the keywords are all letters, and c | 0x20 equals a lower-case
// letter only for that letter and its capital, so one OR and one comparison per
// keyword match it regardless of case.
constexpr std::uint64_t FoldedWord(std::string_view word) {
  std::uint64_t folded = 0;
  for (std::size_t i = 0; i < word.size() && i < 8; ++i) {
    folded |= std::uint64_t{static_cast<unsigned char>(word[i]) | 0x20u} << (8 * i);
  }
  return folded;
}

// The same for a word of 1 to 8 bytes followed by readable bytes, with one load.
inline std::uint64_t FoldedPaddedWord(std::string_view word) {
  if constexpr (std::endian::native != std::endian::little) return FoldedWord(word);
  std::uint64_t bytes;
  std::memcpy(&bytes, word.data(), sizeof bytes);
  const std::uint64_t inWord = ~std::uint64_t{0} >> (64 - 8 * word.size());
  return (bytes | 0x2020202020202020u) & inWord;
}

// Keywords are matched as whole words, regardless of case ("ENDLOOP", "EndSolid"),
// dispatched on the length first. The word must be followed by readable bytes.
Keyword KeywordOf(std::string_view word) {
  switch (word.size()) {
    case 5:
      switch (FoldedPaddedWord(word)) {
        case FoldedWord("solid"):
          return Keyword::Solid;
        case FoldedWord("facet"):
          return Keyword::Facet;
        case FoldedWord("outer"):
          return Keyword::Outer;
        default:
          break;
      }
      break;
    case 6:
      if (FoldedPaddedWord(word) == FoldedWord("vertex")) return Keyword::Vertex;
      break;
    case 7:
      if (FoldedPaddedWord(word) == FoldedWord("endloop")) return Keyword::EndLoop;
      break;
    case 8:
      switch (FoldedPaddedWord(word)) {
        case FoldedWord("endfacet"):
          return Keyword::EndFacet;
        case FoldedWord("endsolid"):
          return Keyword::EndSolid;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return Keyword::None;
}

// What follows "solid" on its line, without blanks or tabs at either end.
std::string_view SolidName(std::string_view line, std::string_view keyword) {
  std::string_view name = line.substr(static_cast<std::size_t>(keyword.end() - line.begin()));
  const std::size_t first = name.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  name.remove_prefix(first);
  return name.substr(0, name.find_last_not_of(" \t") + 1);
}

// The line loop of a text file, in a function of its own so that the code around it
// cannot change how it compiles: it is where the time of a conversion goes.
[[gnu::noinline]] void TranslateTextLines(InputFile& input, FileTranslation& translation) {
  LineReader reader(input);
  std::string_view line;
  while (reader.Next(line)) {
    translation.LineRead(reader.CountedLength(line) + 2);

    // Only the words a keyword needs are split off: the same words SplitLine yields.
    WordCursor words(line, LineReader::kReadablePastLine);
    const std::string_view keyword = words.Next();
    switch (KeywordOf(keyword)) {
      case Keyword::Solid:
        translation.SolidBegun(SolidName(line, keyword));
        break;
      case Keyword::Outer:
        translation.TriangleBegun();
        break;
      case Keyword::Vertex: {
        const std::string_view x = words.Next();
        const std::string_view y = words.Next();
        const std::string_view z = words.Next();
        translation.VertexLine(x, y, z);
        break;
      }
      case Keyword::EndLoop:
        translation.TriangleEnded();
        break;
      case Keyword::EndSolid:
        translation.SolidEnded();
        break;
      case Keyword::Facet:
      case Keyword::EndFacet:
      case Keyword::None:
        break;
    }
    translation.LineDone();
  }
}

}  // namespace

LineTokens SplitLine(std::string_view line) {
  LineTokens tokens{};
  WordCursor words(line);
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    tokens[i] = words.Next();
    if (tokens[i].empty()) break;
  }
  return tokens;
}

std::int64_t TranslateStlFile(const std::string& inputPath, const std::string& includePath,
                              std::int32_t meshNumber, RunCounters& counters, RunObserver& observer,
                              MeshSink& sink, const RunEnvironment& environment,
                              const ConversionOptions& options, PartNames* names) {
  const auto input = environment.files.OpenForReading(inputPath);
  PartNames ownNames;
  FileTranslation translation(inputPath, includePath, meshNumber, counters, observer, sink,
                              environment, options, names != nullptr ? *names : ownNames);
  std::string peeked;
  const std::int64_t facets = ProbeBinaryStl(*input, peeked);
  if (facets >= 0) {
    TranslateBinaryStl(*input, facets, peeked, translation);
  } else {
    PeekedInput text(std::move(peeked), *input);
    TranslateTextLines(text, translation);
  }
  return translation.Finish();
}

}  // namespace tesslar
