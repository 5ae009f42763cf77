#pragma once
// Binary STL: recognised by its size, whatever its header says, and read into the
// same facets as text STL.

#include <cstdint>
#include <string>
#include <string_view>

#include "read/facet_assembler.h"
#include "tesslar/file_system.h"

namespace tesslar {

inline constexpr std::size_t kBinaryStlHeaderSize = 84;  // 80 free bytes and the facet count
inline constexpr std::size_t kBinaryStlFacetSize = 50;   // normal, three vertices, attribute

// The facet count of a binary STL file, given its first 84 bytes and its size, or -1
// when the file is not binary: a binary file is exactly 84 + 50 x count bytes long.
std::int64_t BinaryStlFacetCount(const char* header, std::uint64_t fileSize);

// Reads the header when the input's size allows a binary file and gives its facet
// count, or -1 for a text file; the bytes read are kept in peeked: the header of a
// binary file, the first bytes of a text file.
std::int64_t ProbeBinaryStl(InputFile& input, std::string& peeked);

// Hands out the peeked bytes first, then the rest of the input.
class PeekedInput : public InputFile {
 public:
  PeekedInput(std::string peeked, InputFile& rest) : peeked_(std::move(peeked)), rest_(rest) {}
  std::size_t Read(char* buffer, std::size_t size) override;

 private:
  std::string peeked_;
  std::size_t offset_ = 0;
  InputFile& rest_;
};

// Reads the facets that follow the header as one solid. The header counts as one line
// and every facet record as one more. A facet with a coordinate that is not a finite
// number is not handed on (POV-Ray cannot read it) but counted as dropped.
// header: the file's first 84 bytes, where facet colours may be announced; path names
// the file in errors. Throws FileError when the file ends early or reading fails.
void ReadBinaryStl(InputFile& input, std::int64_t facetCount, std::string_view header,
                   const std::string& path, FacetAssembler& facets);

}  // namespace tesslar
