#pragma once
// Whether an include file in the indexed form (--mesh2 with smooth normals and names)
// says what the plain one of the same input says: both read back as solids of
// triangles of numbers, compared value by value.

#include <string>
#include <string_view>

namespace tesslar::fuzz {

struct IndexedComparison {
  // False when the plain file holds a coordinate beyond the range of a double, which
  // the indexed form leaves out with its facet: the two cannot be compared then.
  bool comparable = true;
  std::string failure;  // empty when they agree
};

// Both texts are include files after their five head lines.
IndexedComparison CompareIndexedForm(std::string_view plain, std::string_view indexed);

}  // namespace tesslar::fuzz
