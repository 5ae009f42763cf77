#include "facets/facet.h"

#include <limits>
#include <optional>

#include "base/vector_math.h"
#include "numbers/coordinate.h"

namespace tesslar {

bool ReadLongWordNumber(std::string_view word, double& value) {
  const std::optional<double> read = ValueOfPovNumber(word);
  value = read.value_or(std::numeric_limits<double>::quiet_NaN());
  return read.has_value();
}

// Built without contracting products into fused multiply-adds (see CMakeLists.txt):
// a fused product minus product is not 0 where POV-Ray's rounded ones are equal.
bool HasArea(const std::array<double, 9>& corners) {
  const Vector3 first{corners[0], corners[1], corners[2]};
  const Vector3 second{corners[3], corners[4], corners[5]};
  const Vector3 third{corners[6], corners[7], corners[8]};
  const Vector3 normal = Cross(Minus(first, second), Minus(third, second));
  return Dot(normal, normal) != 0.0;
}

void Facet::ReadNumbers() const {
  for (std::size_t i = 0; i < words.size(); ++i) {
    ReadWordNumber(words[i], numbers_.values[i], numbers_.decimals[i]);
  }
  valuesKnown_ = decimalsKnown_ = true;
}

}  // namespace tesslar
