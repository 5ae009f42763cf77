#pragma once
// The POV-Ray include file written for one STL file: one mesh declaration per solid.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "facets/triangle_text.h"
#include "tesslar/clock.h"
#include "tesslar/file_system.h"
#include "write/pov_text.h"
#include "write/text_writer.h"

namespace tesslar {

class MeshIncludeFile {
 public:
  // Writes the five head lines into file, the output for includePath (it replaces its
  // target when complete). insideVector: every mesh declares an inside, as glass needs
  // to refract (a mesh has none without, and POV-Ray then ignores its interior).
  MeshIncludeFile(std::unique_ptr<OutputFile> file, const std::string& includePath,
                  const Clock& clock, bool insideVector = false);

  // "#declare SW_Mesh_... = kind {" for the mesh of meshNumber and solidNumber.
  void DeclareMesh(std::int32_t meshNumber, std::int64_t solidNumber, std::string_view kind);
  // One triangle of a plain mesh (TriangleText).
  void Triangle(const TriangleText::Words& xyz) {
    // One room check for the whole triangle instead of one for each of its parts.
    if (char* at = out_.Extend(TriangleText::Size(xyz))) {
      TriangleText::Put(at, xyz);
      return;
    }
    // Words longer than the whole buffer.
    TriangleText::EachPiece(xyz, [this](std::string_view piece) { out_.Append(piece); });
  }
  // Triangles formatted elsewhere by TriangleText, in order.
  void Triangles(std::string_view text) { out_.Append(text); }

  void EndMesh() {
    // Skew to every axis: a ray along it meets no face of a drawn part edge-on.
    if (insideVector_) out_.AppendLine("   inside_vector <0.31, 0.53, 0.79>");
    out_.AppendLine("}  // Ende SW_Mesh");
  }
  // "#declare alias = identifier;" for the mesh of meshNumber and solidNumber.
  void DeclareAlias(std::string_view alias, std::int32_t meshNumber, std::int64_t solidNumber);

  // For a mesh body written whole.
  TextWriter& text() { return out_; }

  // Completes the file; it replaces any older one only now. Throws FileError.
  void Commit() { out_.Commit(); }

 private:
  static_assert(TriangleText::kLineEnd == kLineEnd);

  TextWriter out_;
  const bool insideVector_;
};

}  // namespace tesslar
