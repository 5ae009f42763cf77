#pragma once
// Binary STL: recognised by its size, whatever its header says, and read into the
// same facets as text STL. A file whose size does not fit its facet count is binary
// when its first bytes are no STL text and the count roughly fits.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "facets/facet_color.h"
#include "read/facet_assembler.h"
#include "tesslar/file_system.h"

namespace tesslar {

inline constexpr std::size_t kBinaryStlHeaderSize = 84;  // 80 free bytes and the facet count
inline constexpr std::size_t kBinaryStlFacetSize = 50;   // normal, three vertices, attribute

// The facet count of a binary STL file, given its first 84 bytes and its size, or -1
// when the file is not binary: a binary file is exactly 84 + 50 x count bytes long.
std::int64_t BinaryStlFacetCount(const char* header, std::uint64_t fileSize);

// What the first bytes and the size of an input make of it.
struct StlProbe {
  enum class Form { Text, Binary, NotStl };
  Form form = Form::Text;
  std::int64_t announced = 0;    // binary: the facet count of the header
  std::int64_t complete = 0;     // binary: the whole facets the file holds, at most announced
  std::uint64_t extraBytes = 0;  // binary: the bytes after the announced facets
  bool countWrong = false;       // binary: complete is all the file holds, not the count
};

// The bytes read to tell the forms apart: enough for the keywords of a text file.
inline constexpr std::size_t kStlProbeSize = 4096;
// The most bytes read into peeked: a file up to this size is read whole with one call.
inline constexpr std::size_t kStlPeekSize = std::size_t{1} << 16;

// Reads the first bytes of the input into peeked (at least kStlProbeSize where the file
// has them, up to kStlPeekSize) and tells the form from the first kStlProbeSize. Binary first of
// all when the size is exactly that of the count (SolidWorks headers start with "solid"); text when
// the bytes hold "facet" or "vertex" and are text or announce a count that does not fit (a damaged
// text file); binary with the facets its size holds when that size is a whole number of facets
// and the header is no text; binary when 84 + 50 x count lies within half and twice the size; else
// text, unless bytes other than text show that it is no STL file.
StlProbe ProbeStl(InputFile& input, std::string& peeked);

// What is wrong with the size of a binary file, for the message after "Datei PATH ";
// empty when nothing is.
std::string SizeFault(const StlProbe& probe);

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

// The shortest decimal text that reads back as the same float, whatever the locale: the
// words of a binary facet.
class FloatText {
 public:
  FloatText() = default;
  explicit FloatText(float value);
  std::string_view text() const { return {text_, length_}; }

 private:
  char text_[32];
  std::size_t length_ = 0;
};

// The nine corner coordinates of a facet record.
std::array<float, 9> BinaryCorners(const char* record);

// Reads size bytes of facet records into buffer; throws FileError, naming path, when the
// file ends early or reading fails.
void ReadBinaryRecords(InputFile& input, char* buffer, std::size_t size, const std::string& path);

// The header as the first record, and the file's one solid begun, named in the header.
void BeginBinarySolid(std::string_view header, FacetAssembler& facets);

// Hands count facet records on one by one, each a record of its own: a facet with
// a coordinate that is not a finite number is left out as a fault.
void HandOnBinaryFacets(const char* records, std::size_t count, const FacetColors& colors,
                        FacetAssembler& facets);

// Reads the facets that follow the header as one solid. The header counts as one line
// and every facet record as one more. A facet with a coordinate that is not a finite
// number is not handed on (POV-Ray cannot read it) but counted as dropped.
// input starts after the header; header: the file's first 84 bytes, where facet colours
// may be announced; path names the file in errors. Throws FileError when the file ends
// early or reading fails.
void ReadBinaryStl(InputFile& input, std::int64_t facetCount, std::string_view header,
                   const std::string& path, FacetAssembler& facets);

}  // namespace tesslar
