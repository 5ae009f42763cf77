#pragma once
// One triangle on its way from a reader to the writers: the words of its nine
// coordinates as read (x, y, z of each corner) and, when a listener asks, their numbers.

#include <array>
#include <string_view>

#include "facets/facet_color.h"
#include "numbers/short_decimal.h"

namespace tesslar {

// The nine words read as POV-Ray reads them: each value (NaN for a word beyond the
// range of a double) and its short decimal where it has one.
struct WordNumbers {
  std::array<double, 9> values;
  std::array<ShortDecimal, 9> decimals;
};

class Facet {
 public:
  // POV-Ray numbers (see IsPovNumber), pointing into the reader's buffer: valid while
  // the facet is handed on.
  std::array<std::string_view, 9> words;
  // Only from binary files.
  FacetColor color;

  // The coordinates as numbers: a binary file's floats, or the words' values.
  const std::array<double, 9>& Values() const { return fromFloats_ ? floatValues_ : WordValues(); }
  // The words' values as POV-Ray reads them, read once on the first call (of this or of
  // Numbers).
  const std::array<double, 9>& WordValues() const {
    if (!valuesKnown_) ReadNumbers();
    return numbers_.values;
  }
  // The words as read, values and decimals, read once on the first call.
  const WordNumbers& Numbers() const {
    if (!decimalsKnown_) ReadNumbers();
    return numbers_;
  }

  // For readers: a new facet whose numbers are read when asked.
  void Reset() { valuesKnown_ = decimalsKnown_ = false; }
  // A reader that reads the words anyway hands their numbers in, to be kept...
  WordNumbers& NumbersToFill() {
    valuesKnown_ = decimalsKnown_ = true;
    return numbers_;
  }
  // ... or their values alone; the decimals are read when asked.
  std::array<double, 9>& ValuesToFill() {
    valuesKnown_ = true;
    decimalsKnown_ = false;
    return numbers_.values;
  }
  // A binary facet: its words are the shortest texts of these floats.
  void SetFloats(const std::array<float, 9>& values) {
    fromFloats_ = true;
    for (std::size_t i = 0; i < values.size(); ++i) floatValues_[i] = values[i];
  }

 private:
  void ReadNumbers() const;

  mutable WordNumbers numbers_;
  mutable bool valuesKnown_ = false;
  mutable bool decimalsKnown_ = false;
  bool fromFloats_ = false;
  std::array<double, 9> floatValues_{};
};

// Whether POV-Ray takes the corners (x, y, z of each, as it reads them) as a triangle
// of a mesh: it leaves out one whose cross product of the edges from the second corner
// has length 0 in doubles, and stops at a mesh left without any. So a sliver has area
// until the squares of that product's components all underflow. (POV-Ray 3.7 takes a
// mesh2 of such faces; the rule holds for both forms, so that both declare one set of
// solids.)
bool HasArea(const std::array<double, 9>& corners);

// The general reading of a word that is not short, out of line: it is rare.
bool ReadLongWordNumber(std::string_view word, double& value);

// Reads one word into its value and decimal, as Facet::Numbers does; false when the
// word lies beyond the range of a double (value is NaN then).
inline bool ReadWordNumber(std::string_view word, double& value, ShortDecimal& decimal) {
  decimal = ShortDecimal::Read(word, value);
  return decimal || ReadLongWordNumber(word, value);
}

}  // namespace tesslar
