/*
 * Composes the head of an include file and the line that opens each mesh. The constructor writes
 * the head at once, so mesh text can only follow it; BeginMesh builds the name in a stack buffer
 * that lives until it is appended.
 */
#include "mesh_include_file.h"

#include <algorithm>
#include <charconv>

#include "build_info.h"

namespace tesslar {

std::string_view MeshIdentifier(std::int32_t meshNumber, std::int64_t solidNumber, char* out) {
  static constexpr std::string_view kPrefix = "SW_Mesh_";
  // The longest name fits: 8 prefix characters, up to 11 for the mesh number, an underscore and up
  // to 19 digits make 39 of 48.
  char* const end = out + kMaxMeshIdentifier;
  char* next = std::copy(kPrefix.begin(), kPrefix.end(), out);
  next = std::to_chars(next, end, meshNumber).ptr;
  // Mesh 3 gives SW_Mesh_3, then SW_Mesh_3_2 for its second solid.
  if (solidNumber > 1) {
    *next++ = '_';
    next = std::to_chars(next, end, solidNumber).ptr;
  }
  return {out, static_cast<std::size_t>(next - out)};
}

std::string DateLine(const Clock& clock) {
  std::string line = "// Date: " + clock.ShortDate();
  line += ' ';
  line += clock.ShortTime();
  return line;
}

MeshIncludeFile::MeshIncludeFile(const std::string& includePath,
                                 const RunEnvironment& environment)
    : out_(environment.files.CreateReplacing(includePath)) {
  out_.AppendLine("// POV-Ray Include file ");
  out_.AppendLine(build::kCreditLine);
  out_.Append("// File: ");
  out_.AppendLine(includePath);
  out_.AppendLine(DateLine(environment.clock));
  out_.AppendLine("");
}

void MeshIncludeFile::BeginMesh(std::int32_t meshNumber, std::int64_t solidNumber) {
  char identifier[kMaxMeshIdentifier];
  out_.Append("#declare ");
  out_.Append(MeshIdentifier(meshNumber, solidNumber, identifier));
  out_.AppendLine(" = mesh {");
}

}  // namespace tesslar
