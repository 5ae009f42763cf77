#pragma once
// Writes large ASCII STL files that look like SolidWorks exports ("solid name",
// three-blank indents, numbers like -1.234567e+002, CR LF), for benchmarks.

#include <cstdint>
#include <cstdio>
#include <string>

namespace tesslar::bench {

// Writes one solid of the given number of facets; the same seed gives the same bytes.
// Returns false when a write fails.
bool WriteSolidWorksStl(std::FILE* out, std::int64_t facets, std::uint64_t seed = 1);

// Facets needed for a file of at least the given size.
std::int64_t FacetsForSize(std::int64_t bytes);

// Writes the file at path; false when it cannot be written.
bool WriteSolidWorksStlFile(const std::string& path, std::int64_t facets, std::uint64_t seed = 1);

// Writes a torus of about the given number of facets in the same form: a closed
// curved part whose vertices are shared by six facets each, as in a scanned or CAD
// part, so that an indexed mesh holds each vertex once. False when a write fails.
bool WriteSolidWorksTorusFile(const std::string& path, std::int64_t facets);

}  // namespace tesslar::bench
