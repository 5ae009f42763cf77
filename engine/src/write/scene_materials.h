#pragma once
// The materials of a fitted scene: the include beside the scene that declares them,
// the lines that bring it in, and what each mesh's entry names.

#include <optional>
#include <string>
#include <string_view>

#include "tesslar/extents.h"
#include "tesslar/look_facts.h"
#include "tesslar/run_environment.h"
#include "tesslar/scene_options.h"
#include "tesslar/scene_record.h"
#include "write/text_writer.h"

namespace tesslar {

// Whether given names mesh: by its solid's name or by its identifier.
inline bool NamesMesh(const SolidMaterial& given, const SceneMesh& mesh) {
  return given.solid == mesh.solidName || given.solid == mesh.identifier;
}

// Whether any mesh may be glass: then every mesh declares its inside.
bool UsesGlass(const SceneOptions& options);

// Writes the materials include to path, through a file that replaces it when complete.
// Throws FileError.
void WriteMaterialsFile(const std::string& path, const RunEnvironment& environment);

// Why POV-Ray cannot read the materials include that stands at path as facts show it,
// after "Die Materialdatei PATH "; empty when it can. A link that leads nowhere is not
// followed nor replaced, a file that grants reading to no one counts as unreadable
// whoever runs the program.
std::string MaterialsFileFault(const std::string& path, const FileFacts& facts, FileSystem& files);

// The scene's lines that bring the include in, before the meshes' includes: the grain
// of the surfaces declared from raw, the assembly's extents in the include files'
// coordinates (textures are scaled with the meshes).
void WriteMaterialsUse(TextWriter& out, const Extents& raw);

// What a mesh's entry names instead of its pigment: "material { Tesslar_Stahl }", or
// for kunststoff the macro with the pigment's colour, "Tesslar_Kunststoff(color Red)".
std::string MaterialText(Material material, std::string_view pigment);

// The finish of a texture or material's text, read as POV-Ray reads it.
SurfaceFinish FinishOfText(std::string_view body);

// The faces of a binary file with colours of their own (--mesh2 --colors) keep them,
// whatever the material of their mesh: their textures, declared with the mesh, take
// kunststoff's finish when the default finish is set so before the include line.
inline constexpr std::string_view kFaceColorsFinish =
    "#default { finish { Tesslar_Kunststoff_Finish } }";
inline constexpr std::string_view kPlainFinish = "#default { finish { Tesslar_Plain_Finish } }";

}  // namespace tesslar
