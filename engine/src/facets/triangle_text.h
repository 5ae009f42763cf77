#pragma once
// The text of one triangle of a plain mesh, its coordinates copied as they stand: the
// one home of that format, for the include file and for the chunk scanner, which
// formats triangles away from the file.

#include <array>
#include <cstddef>
#include <string_view>

#include "base/copy_text.h"

namespace tesslar {

class TriangleText {
 public:
  using Words = std::array<std::string_view, 9>;  // x, y, z of each corner

  // The line end within the text.
  static constexpr std::string_view kLineEnd = "\r\n";

  // Hands the text's pieces to append in order, x, y, z of each corner, the last
  // corner without a comma.
  template <class Append>
  static void EachPiece(const Words& xyz, Append&& append) {
    append(kBegin);
    for (std::size_t v = 0; v < 3; ++v) {
      append(kStart);
      append(xyz[3 * v]);
      append(kBetween);
      append(xyz[3 * v + 1]);
      append(kBetween);
      append(xyz[3 * v + 2]);
      append(v == 2 ? kLast : kNotLast);
    }
    append(kEnd);
  }

  // Its bytes.
  static std::size_t Size(const Words& xyz) {
    std::size_t words = 0;
    for (const std::string_view word : xyz) words += word.size();
    return kFrame + words;
  }

  // Writes it from at on, Size bytes; gives its end.
  static char* Put(char* at, const Words& xyz) {
    EachPiece(xyz, [&at](std::string_view piece) {
      CopyText(at, piece.data(), piece.size());
      at += piece.size();
    });
    return at;
  }

 private:
  // The line ends are part of the pieces, so that a triangle is copied in 23 parts.
  static constexpr std::string_view kBegin = "   triangle {\r\n";
  static constexpr std::string_view kStart = "      < ";
  static constexpr std::string_view kBetween = " , ";
  static constexpr std::string_view kLast = " >\r\n";
  static constexpr std::string_view kNotLast = " > ,\r\n";
  static constexpr std::string_view kEnd = "   }\r\n";
  static_assert(kLast.ends_with(kLineEnd) && kEnd.ends_with(kLineEnd));
  static constexpr std::size_t kFrame = kBegin.size() + 3 * kStart.size() + 6 * kBetween.size() +
                                        2 * kNotLast.size() + kLast.size() + kEnd.size();
};

}  // namespace tesslar
