#pragma once
// The POV-Ray text that include files and the scene file share: the line end, the
// four lines that open every file, and the names of the meshes.

#include <cstdint>
#include <string>
#include <string_view>

#include "tesslar/clock.h"

namespace tesslar {

class TextWriter;

inline constexpr std::string_view kLineEnd = "\r\n";

// The identifiers a fitted scene declares for the assembly's extents.
inline constexpr std::string_view kExtentsMin = "Tesslar_Min";
inline constexpr std::string_view kExtentsMax = "Tesslar_Max";
inline constexpr std::string_view kExtentsCenter = "Tesslar_Center";

// The first four lines of an output file: its title line, the credit line, the
// "// File: " line with path, and the "// Date: " line.
void WriteFileHead(TextWriter& out, std::string_view titleLine, std::string_view path,
                   const Clock& clock);

// The "// Date: " line; date and time are read apart.
std::string DateLine(const Clock& clock);

// Whether a path can stand in a comment line of an output file: a line break or
// another control character would end the comment and leave the rest to the parser.
bool FitsInComment(std::string_view path);

// Whether a file name can stand between the double quotes of an #include line.
bool FitsInIncludeLine(std::string_view name);

// Whether every character of a name is ASCII: POV-Ray 3.7 cannot open an include file
// whose name holds others.
bool IsAscii(std::string_view name);

// "SW_Mesh_" + mesh number for a file's first solid, + "_" + solid number for later
// ones, so that every solid of a run has a name of its own. Writes into out, which
// must hold kMaxMeshIdentifier characters.
inline constexpr std::size_t kMaxMeshIdentifier = 48;
std::string_view MeshIdentifier(std::int32_t meshNumber, std::int64_t solidNumber, char* out);

// A computed number as the scene writes it: the fewest significant digits from seven
// up that keep it within `within` of the double (0: that read back the same double; 17
// always do), exponent form only for very large or small values, "0" for a zero of
// either sign.
std::string PovNumber(double value, double within = 0.0);

// "<x, y, z>" with PovNumber's numbers.
std::string PovVector(double x, double y, double z, double within = 0.0);

}  // namespace tesslar
