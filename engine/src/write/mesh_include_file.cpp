/*
 * Writes the text around an include file's triangles: the head on construction, then for each mesh
 * an opening line whose brace EndMesh closes. An alias is a line complete in itself and comes
 * after its mesh, since POV-Ray must know an identifier before it is used.
 */
#include "write/mesh_include_file.h"

#include <utility>

namespace tesslar {

MeshIncludeFile::MeshIncludeFile(std::unique_ptr<OutputFile> file, const std::string& includePath,
                                 const Clock& clock, bool insideVector)
    : out_(std::move(file)), insideVector_(insideVector) {
  WriteFileHead(out_, "// POV-Ray Include file ", includePath, clock);
  // The fifth head line; WriteFileHead writes only four.
  out_.AppendLine("");
}

void MeshIncludeFile::DeclareAlias(std::string_view alias, std::int32_t meshNumber,
                                   std::int64_t solidNumber) {
  char identifier[kMaxMeshIdentifier];
  out_.Append("#declare ");
  out_.Append(alias);
  out_.Append(" = ");
  out_.Append(MeshIdentifier(meshNumber, solidNumber, identifier));
  out_.AppendLine(";");
}

void MeshIncludeFile::DeclareMesh(std::int32_t meshNumber, std::int64_t solidNumber,
                                  std::string_view kind) {
  char identifier[kMaxMeshIdentifier];
  out_.Append("#declare ");
  out_.Append(MeshIdentifier(meshNumber, solidNumber, identifier));
  out_.Append(" = ");
  out_.Append(kind);
  out_.AppendLine(" {");
}

}  // namespace tesslar
