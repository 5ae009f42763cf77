#pragma once
// The POV-Ray include file written for one STL file: one mesh declaration per solid.

#include <cstdint>
#include <string>
#include <string_view>

#include "tesslar/run_environment.h"
#include "write/pov_text.h"
#include "write/text_writer.h"

namespace tesslar {

class Mesh2Writer;

class MeshIncludeFile {
 public:
  // Creates the file (replacing it when complete) and writes its five head lines.
  MeshIncludeFile(const std::string& includePath, const RunEnvironment& environment);

  void BeginMesh(std::int32_t meshNumber, std::int64_t solidNumber);
  void BeginTriangle() { out_.AppendLine("   triangle {"); }
  // Copies the coordinates as they stand; the last vertex of a triangle has no comma.
  void Vertex(std::string_view x, std::string_view y, std::string_view z, bool lastOfTriangle) {
    static constexpr std::string_view kStart = "      < ";
    static constexpr std::string_view kBetween = " , ";
    // The line end is part of the endings, so that a line is copied in seven parts.
    static constexpr std::string_view kLast = " >\r\n";
    static constexpr std::string_view kNotLast = " > ,\r\n";
    static_assert(kLast.ends_with(kLineEnd) && kNotLast.ends_with(kLineEnd));
    const std::string_view ending = lastOfTriangle ? kLast : kNotLast;
    const std::size_t size =
        kStart.size() + x.size() + y.size() + z.size() + 2 * kBetween.size() + ending.size();
    // One room check for the whole line instead of one for each of its parts.
    if (char* at = out_.Extend(size)) {
      at = Put(at, kStart);
      at = Put(at, x);
      at = Put(at, kBetween);
      at = Put(at, y);
      at = Put(at, kBetween);
      at = Put(at, z);
      Put(at, ending);
      return;
    }
    out_.Append(kStart);  // a line longer than the whole buffer
    out_.Append(x);
    out_.Append(kBetween);
    out_.Append(y);
    out_.Append(kBetween);
    out_.Append(z);
    out_.Append(ending);
  }
  void EndTriangle() { out_.AppendLine("   }"); }

  // What is written from now on can be taken back (see TextWriter).
  void Hold() { out_.Hold(); }
  void Release() { out_.Release(); }
  void TakeBack() { out_.TakeBack(); }
  // The text held back so far; valid until more is appended.
  std::string_view Held() const { return out_.Held(); }
  void EndMesh() { out_.AppendLine("}  // Ende SW_Mesh"); }

  // The solid that solid gathered, declared whole as a mesh2.
  void WriteMesh2(std::int32_t meshNumber, std::int64_t solidNumber, Mesh2Writer& solid);
  // "#declare alias = identifier;" for the mesh of meshNumber and solidNumber.
  void DeclareAlias(std::string_view alias, std::int32_t meshNumber, std::int64_t solidNumber);

  // Completes the file; it replaces any older one only now. Throws FileError.
  void Commit() { out_.Commit(); }

 private:
  static char* Put(char* at, std::string_view text) {
    CopyText(at, text.data(), text.size());
    return at + text.size();
  }

  void DeclareLine(std::int32_t meshNumber, std::int64_t solidNumber, std::string_view kind);

  TextWriter out_;
};

}  // namespace tesslar
