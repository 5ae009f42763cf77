#include "facets/facet.h"

#include <limits>
#include <optional>

#include "numbers/coordinate.h"

namespace tesslar {

bool ReadLongWordNumber(std::string_view word, double& value) {
  const std::optional<double> read = ValueOfPovNumber(word);
  value = read.value_or(std::numeric_limits<double>::quiet_NaN());
  return read.has_value();
}

void Facet::ReadNumbers() const {
  for (std::size_t i = 0; i < words.size(); ++i) {
    ReadWordNumber(words[i], numbers_.values[i], numbers_.decimals[i]);
  }
  numbersKnown_ = true;
}

}  // namespace tesslar
