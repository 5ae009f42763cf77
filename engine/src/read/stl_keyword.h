#pragma once
// The keywords of text STL, matched as the first word of a line.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tesslar {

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
inline Keyword KeywordOf(std::string_view word) {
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

}  // namespace tesslar
