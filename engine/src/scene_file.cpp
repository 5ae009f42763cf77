/*
 * Writes a POV-Ray scene as two strands: include lines go straight to the output, while the union
 * of the objects grows in memory and, when large, in a spool. Finish joins them, so every mesh is
 * declared before the union uses it. Create comes first, then AddMesh for each solid, then Finish.
 */
#include "scene_file.h"

#include <array>

#include "pov_text.h"
#include "tesslar/mod_std.h"

namespace tesslar {

namespace {

// Lines 5 to 33 of the head; lines 1 to 4 name the program, the file and the date.
constexpr std::array<std::string_view, 29> kSceneSetup = {
    "",
    "// Standard pre-defined colors",
    "#include \"colors.inc\"",
    "",
    "//typical camera",
    "camera {",
    "  location  <0.0 , 200.0 ,-500.0>",
    "  // SW uses right-handed-coordinates, so if you want POV",
    "  // to use it uncommend the following line",
    "  //right <-1.33, 0, 0>",
    "  look_at   <0.0 , 0.0 , 0.0>",
    "}",
    "",
    "// create a regular point light source",
    "light_source",
    "{",
    "  0*x                 // light's position (translated below)",
    "  color White         // light's color",
    "  translate <-2000, 4000, -2000>",
    "}",
    "",
    "// Create an infinite sphere around scene and allow any texture on it",
    "sky_sphere {",
    "  pigment {",
    "    gradient y",
    "    color_map { [0.0 color blue 0.6] [1.0 color rgb 1] }",
    "  }",
    "}",
    "",
};

void AppendLine(std::string& text, std::string_view line) { text.append(line).append(kLineEnd); }

// The assembly text kept in memory before it goes to the spool.
constexpr std::size_t kAssemblyInMemory = std::size_t{1} << 20;

}  // namespace

void SceneFile::Create(const std::string& scenePath) {
  scenePath_ = scenePath;
  out_.emplace(environment_.files.CreateReplacing(scenePath));
  WriteFileHead(*out_, "// POV Scene File", scenePath, environment_.clock);
  for (const std::string_view line : kSceneSetup) out_->AppendLine(line);

  assembly_.clear();
  AppendLine(assembly_, "object {// Assembly");
  AppendLine(assembly_, "  union { // to take control of assembly");
}

void SceneFile::AddMesh(std::int32_t meshNumber, std::int64_t solidNumber,
                        std::string_view includePath) {
  // The solids of one input share an include file, so only the first names it: solids 1, 2 and 3
  // give one include line and three objects.
  if (solidNumber == 1) {
    out_->Append("#include \"");
    // Only the bare file name goes into the directive; the path as given appears just in the
    // object's comment.
    out_->Append(FileNameOfPath(includePath));
    out_->AppendLine("\"");
  }
  // The identifier is a view that may point into this buffer, so the buffer has to outlive its
  // last use below.
  char buffer[kMaxMeshIdentifier];
  const std::string_view identifier = MeshIdentifier(meshNumber, solidNumber, buffer);
  assembly_.append("    object { // ").append(identifier).append(kLineEnd);
  assembly_.append("      // is File ").append(includePath).append(kLineEnd);
  assembly_.append("      ").append(identifier).append(kLineEnd);
  AppendLine(assembly_, "      // to access every single Part ");
  AppendLine(assembly_, "      texture { pigment { color Red } }");
  AppendLine(assembly_, "    }");
  // Checked after a whole object, so the text can pass 1048576 bytes by part of one object. A
  // smaller scene does without a spool.
  if (assembly_.size() < kAssemblyInMemory) return;
  if (!spool_) spool_ = environment_.files.CreateSpool(scenePath_);
  spool_->Write(assembly_.data(), assembly_.size());
  assembly_.clear();
}

void SceneFile::Finish() {
  AppendLine(assembly_, "  } // close union");
  AppendLine(assembly_, "  // sample transaltion of assembly ");
  AppendLine(assembly_, "  translate <0, 0, 0>");
  AppendLine(assembly_, "} // close object");
  // The spool holds the older text, so it goes out before what is still in memory. A read of 0
  // bytes ends the loop.
  if (spool_) {
    std::string block(std::size_t{1} << 16, '\0');
    while (const std::size_t got = spool_->ReadBack(block.data(), block.size())) {
      out_->Append(std::string_view(block.data(), got));
    }
    spool_.reset();
  }
  out_->AppendLine(assembly_);
  // Comes after the closing lines, so a failure before this point leaves the scene uncommitted.
  out_->Commit();
  out_.reset();
}

}  // namespace tesslar
