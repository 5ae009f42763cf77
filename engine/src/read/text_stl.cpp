#include "read/text_stl.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "read/line_reader.h"
#include "read/word_cursor.h"

namespace tesslar {

namespace {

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

}  // namespace

// The line loop, in a function of its own so that the code around it cannot change how
// it compiles: it is where the time of a conversion goes.
[[gnu::noinline]] void ReadTextStl(InputFile& input, FacetAssembler& facets) {
  static_assert(LineReader::kReadablePastLine >= WordCursor::kReadablePast);
  LineReader reader(input);
  std::string_view line;
  while (reader.Next(line)) {
    facets.LineRead(reader.CountedLength(line) + 2);

    // Only the words a keyword needs are split off.
    WordCursor words(line);
    const std::string_view keyword = words.Next();
    switch (KeywordOf(keyword)) {
      case Keyword::Solid:
        facets.SolidBegun(SolidName(line, keyword));
        break;
      case Keyword::Outer:
        facets.TriangleBegun();
        break;
      case Keyword::Vertex: {
        const std::string_view x = words.Next();
        const std::string_view y = words.Next();
        const std::string_view z = words.Next();
        facets.VertexLine(x, y, z);
        break;
      }
      case Keyword::EndLoop:
        facets.TriangleEnded();
        break;
      case Keyword::EndSolid:
        facets.SolidEnded();
        break;
      case Keyword::Facet:
      case Keyword::EndFacet:
      case Keyword::None:
        break;
    }
    facets.LineDone();
  }
}

}  // namespace tesslar
