#pragma once
// Bit masks of the bytes that equal one of a few characters: bit i stands for byte i.
// The line reader finds line ends and the word cursor finds blanks with them, 64 bytes
// at a time and without a branch per byte; the number check classifies a word at once.

#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tesslar {

template <char... Targets>
constexpr bool IsOneOf(char c) {
  return ((c == Targets) || ...);
}

// The 16 bytes from at, all of which must be readable.
template <char... Targets>
inline std::uint32_t MatchMask16(const char* at) {
#ifdef __SSE2__
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i hits = _mm_setzero_si128();
  ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Targets)))), ...);
  return static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
#else
  std::uint32_t bits = 0;
  for (unsigned i = 0; i < 16; ++i) bits |= std::uint32_t{IsOneOf<Targets...>(at[i])} << i;
  return bits;
#endif
}

// Bit i set when byte i of the 16 from at is a decimal digit; all must be readable.
inline std::uint32_t DigitMask16(const char* at) {
#ifdef __SSE2__
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i digits = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                       _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(digits));
#else
  std::uint32_t bits = 0;
  for (unsigned i = 0; i < 16; ++i) {
    bits |= std::uint32_t{static_cast<unsigned char>(at[i] - '0') < 10} << i;
  }
  return bits;
#endif
}

// The 64 bytes from at, all of which must be readable.
template <char... Targets>
inline std::uint64_t MatchMask64(const char* at) {
  return std::uint64_t{MatchMask16<Targets...>(at)} |
         std::uint64_t{MatchMask16<Targets...>(at + 16)} << 16 |
         std::uint64_t{MatchMask16<Targets...>(at + 32)} << 32 |
         std::uint64_t{MatchMask16<Targets...>(at + 48)} << 48;
}

}  // namespace tesslar
