#pragma once
// The POV-Ray include file written for one STL file: one mesh declaration per solid.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/copy_text.h"
#include "tesslar/run_environment.h"
#include "write/pov_text.h"
#include "write/text_writer.h"

namespace tesslar {

class MeshIncludeFile {
 public:
  // Creates the file (replacing it when complete) and writes its five head lines.
  // insideVector: every mesh declares an inside, as glass needs to refract (a mesh
  // has none without, and POV-Ray then ignores its interior).
  MeshIncludeFile(const std::string& includePath, const RunEnvironment& environment,
                  bool insideVector = false);

  // "#declare SW_Mesh_... = kind {" for the mesh of meshNumber and solidNumber.
  void DeclareMesh(std::int32_t meshNumber, std::int64_t solidNumber, std::string_view kind);
  // One triangle of a plain mesh, its coordinates copied as they stand: x, y, z of each
  // corner, the last corner without a comma.
  void Triangle(const std::array<std::string_view, 9>& xyz) {
    // One room check for the whole triangle instead of one for each of its parts.
    if (char* at = out_.Extend(TriangleSize(xyz))) {
      PutTriangle(at, xyz);
      return;
    }
    out_.Append(kBegin);  // words longer than the whole buffer
    for (std::size_t v = 0; v < 3; ++v) {
      out_.Append(kStart);
      out_.Append(xyz[3 * v]);
      out_.Append(kBetween);
      out_.Append(xyz[3 * v + 1]);
      out_.Append(kBetween);
      out_.Append(xyz[3 * v + 2]);
      out_.Append(v == 2 ? kLast : kNotLast);
    }
    out_.Append(kEnd);
  }
  // Triangles written elsewhere by PutTriangle, in order.
  void Triangles(std::string_view text) { out_.Append(text); }
  // The bytes Triangle writes for xyz, and writing them from at on (giving their end):
  // the one place of the format, also for triangles formatted away from the file.
  static std::size_t TriangleSize(const std::array<std::string_view, 9>& xyz) {
    std::size_t words = 0;
    for (const std::string_view word : xyz) words += word.size();
    return kTriangleFrame + words;
  }
  static char* PutTriangle(char* at, const std::array<std::string_view, 9>& xyz) {
    at = Put(at, kBegin);
    for (std::size_t v = 0; v < 3; ++v) {
      at = Put(at, kStart);
      at = Put(at, xyz[3 * v]);
      at = Put(at, kBetween);
      at = Put(at, xyz[3 * v + 1]);
      at = Put(at, kBetween);
      at = Put(at, xyz[3 * v + 2]);
      at = Put(at, v == 2 ? kLast : kNotLast);
    }
    return Put(at, kEnd);
  }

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
  // The line ends are part of the pieces, so that a triangle is copied in 23 parts.
  static constexpr std::string_view kBegin = "   triangle {\r\n";
  static constexpr std::string_view kStart = "      < ";
  static constexpr std::string_view kBetween = " , ";
  static constexpr std::string_view kLast = " >\r\n";
  static constexpr std::string_view kNotLast = " > ,\r\n";
  static constexpr std::string_view kEnd = "   }\r\n";
  static_assert(kLast.ends_with(kLineEnd) && kEnd.ends_with(kLineEnd));
  static constexpr std::size_t kTriangleFrame = kBegin.size() + 3 * kStart.size() +
                                                6 * kBetween.size() + 2 * kNotLast.size() +
                                                kLast.size() + kEnd.size();

  static char* Put(char* at, std::string_view text) {
    CopyText(at, text.data(), text.size());
    return at + text.size();
  }

  TextWriter out_;
  const bool insideVector_;
};

}  // namespace tesslar
