#pragma once
// The POV-Ray include file written for one STL file: one mesh declaration per solid.

#include <cstdint>
#include <string>
#include <string_view>

#include "run_environment.h"
#include "text_writer.h"

namespace tesslar {

// "SW_Mesh_" + mesh number for a file's first solid, + "_" + solid number for later
// ones, so that every solid of a run has a name of its own. Writes into out, which
// must hold kMaxMeshIdentifier characters.
inline constexpr std::size_t kMaxMeshIdentifier = 48;
std::string_view MeshIdentifier(std::int32_t meshNumber, std::int64_t solidNumber, char* out);

// The "// Date: " line of both kinds of output file; date and time are read apart.
std::string DateLine(const Clock& clock);

class MeshIncludeFile {
 public:
  // Creates the file (replacing it when complete) and writes its five head lines.
  MeshIncludeFile(const std::string& includePath, const RunEnvironment& environment);

  void BeginMesh(std::int32_t meshNumber, std::int64_t solidNumber);
  void BeginTriangle() { out_.AppendLine("   triangle {"); }
  // Copies the coordinates as they stand; the last vertex of a triangle has no comma.
  void Vertex(std::string_view x, std::string_view y, std::string_view z, bool lastOfTriangle) {
    out_.Append("      < ");
    out_.Append(x);
    out_.Append(" , ");
    out_.Append(y);
    out_.Append(" , ");
    out_.Append(z);
    out_.AppendLine(lastOfTriangle ? " >" : " > ,");
  }
  void EndTriangle() { out_.AppendLine("   }"); }
  void EndMesh() { out_.AppendLine("}  // Ende SW_Mesh"); }

  // Completes the file; it replaces any older one only now. Throws FileError.
  void Commit() { out_.Commit(); }

 private:
  TextWriter out_;
};

}  // namespace tesslar
