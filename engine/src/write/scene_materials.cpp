#include "write/scene_materials.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "write/pov_text.h"
#include "write/scene_look.h"

namespace tesslar {

namespace {

// What the include holds before the materials.
constexpr std::string_view kIncludeStart = R"(
// The materials a Tesslar scene gives its parts, one for each name of --material.
// Later runs keep this file as it is: change the materials here, or delete the file to
// have the next run write it anew. Tesslar_Grain, the size of a surface's grain, comes
// from the scene, after the size of the assembly.
#ifndef (Tesslar_Grain) #declare Tesslar_Grain = 1; #end

// The finish as it is before these: the scene returns to it after the face colours.
#declare Tesslar_Plain_Finish = finish { }

// Glass and chrome pass a ray on many times; fewer would leave black spots.
global_settings { max_trace_level 12 }
)";

// Each material after its name's comment; kunststoff is a macro of the part's colour,
// the others are declared as they stand.
struct MaterialBody {
  Material material;
  std::string_view comment;
  std::string_view body;
};

constexpr std::array<MaterialBody, kMaterialNames.size()> kBodies = {{
    {Material::Steel, "a grey metal, its highlights and reflections in its own colour",
     R"(material {
  texture {
    pigment { color rgb <0.36, 0.37, 0.39> }
    finish {
      ambient 0.02 diffuse 0.35 brilliance 2 specular 0.6 roughness 0.01 metallic
      reflection { 0.3, 0.5 metallic }
    }
  }
})"},
    {Material::Aluminium, "a light, satin metal with a soft sheen", R"(material {
  texture {
    pigment { color rgb <0.78, 0.79, 0.81> }
    finish {
      ambient 0.03 diffuse 0.7 brilliance 1.5 specular 0.45 roughness 0.05 metallic
      reflection { 0.1, 0.18 metallic }
    }
  }
})"},
    {Material::Chrome, "a mirror that shows the floor and the background", R"(material {
  texture {
    pigment { color rgb <0.55, 0.56, 0.58> }
    finish {
      ambient 0 diffuse 0.03 brilliance 6 specular 0.9 roughness 0.001 metallic
      reflection { 0.85, 0.98 metallic }
    }
  }
})"},
    {Material::Brass, "a polished yellow metal", R"(material {
  texture {
    pigment { color rgb <0.80, 0.58, 0.22> }
    finish {
      ambient 0.02 diffuse 0.35 brilliance 3 specular 0.8 roughness 0.005 metallic
      reflection { 0.35, 0.6 metallic }
    }
  }
})"},
    {Material::Plastic,
     "glossy, in the part's colour: red, or by --colors and a binary file's own colours",
     R"(finish {
  ambient 0.05 diffuse 0.7 specular 0.35 roughness 0.015
  reflection { 0.02, 0.08 }
}
#macro Tesslar_Kunststoff(Colour)
  material { texture { pigment { Colour } finish { Tesslar_Kunststoff_Finish } } }
#end)"},
    {Material::Rubber, "black and dull, with a fine grain", R"(material {
  texture {
    pigment { color rgb <0.06, 0.06, 0.06> }
    finish { ambient 0.05 diffuse 0.8 specular 0.08 roughness 0.15 }
    normal { granite 0.15 scale Tesslar_Grain }
  }
})"},
    {Material::Glass, "clear, refracting as window glass does in a closed part", R"(material {
  texture {
    pigment { color rgbf <0.96, 0.98, 0.97, 0.94> }
    finish {
      ambient 0 diffuse 0.02 specular 0.8 roughness 0.002
      reflection { 0.04, 1 fresnel } conserve_energy
    }
  }
  interior { ior 1.5 }
})"},
}};

// "Tesslar_Stahl" for stahl.
std::string Identifier(Material material) { return "Tesslar_" + MaterialNoun(material); }

void AppendLines(TextWriter& out, std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    out.AppendLine(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

// The grain of a surface: a three-hundredth of the assembly's largest side, about a
// pixel of a picture that shows it whole.
constexpr double kGrainsPerSide = 300;

}  // namespace

std::optional<Material> MaterialOf(const SceneOptions& options, const SceneMesh& mesh) {
  const auto named =
      std::find_if(options.solidMaterials.rbegin(), options.solidMaterials.rend(),
                   [&](const SolidMaterial& given) { return NamesMesh(given, mesh); });
  if (named != options.solidMaterials.rend()) return named->material;
  return options.material;
}

bool UsesGlass(const SceneOptions& options) {
  return options.material == Material::Glass ||
         std::any_of(options.solidMaterials.begin(), options.solidMaterials.end(),
                     [](const SolidMaterial& m) { return m.material == Material::Glass; });
}

void WriteMaterialsFile(const std::string& path, const RunEnvironment& environment) {
  TextWriter out(environment.files.CreateReplacing(path));
  WriteFileHead(out, "// POV-Ray Include file: materials", path, environment.clock);
  AppendLines(out, kIncludeStart);
  for (const MaterialBody& material : kBodies) {
    out.AppendLine("");
    out.AppendLine("// " + std::string(MaterialName(material.material)) + ": " +
                   std::string(material.comment));
    const std::string identifier = Identifier(material.material);
    // The macro names its finish; the others are the body itself.
    out.Append("#declare " + identifier +
               (material.material == Material::Plastic ? "_Finish = " : " = "));
    AppendLines(out, material.body);
  }
  out.Commit();
}

std::string MaterialsFileFault(const std::string& path, const FileFacts& facts, FileSystem& files) {
  switch (facts.kind) {
    case FileFacts::Kind::Missing:
      return facts.link ? "ist eine Verknüpfung ins Leere" : "";
    case FileFacts::Kind::Directory:
    case FileFacts::Kind::Other:
      return "ist keine gewöhnliche Datei";
    case FileFacts::Kind::Unreachable:
      return "ist nicht lesbar (" + facts.reason + ")";
    case FileFacts::Kind::Regular:
      break;
  }
#ifndef _WIN32  // the facts have no permission bits there
  if ((facts.permissions & 0444u) == 0) return "ist nicht lesbar (" + SystemReason(EACCES) + ")";
#endif
  try {
    files.OpenForReading(path);
  } catch (const FileError& error) {
    return "ist nicht lesbar (" + error.reason() + ")";
  }
  return {};
}

void WriteMaterialsUse(TextWriter& out, const Extents& raw) {
  const double grain = 2 * HalfLargestSide(raw) / kGrainsPerSide;
  out.AppendLine("// the parts' materials, beside the scene, where they can be changed");
  const double written = std::isfinite(grain) && grain > 0 ? grain : 1.0;
  out.AppendLine("#declare Tesslar_Grain = " + PovNumber(written, written * 1e-6) + ";");
  out.AppendLine("#include \"" + std::string(kMaterialsFileName) + "\"");
}

std::string MaterialText(Material material, std::string_view pigment) {
  if (material == Material::Plastic) return Identifier(material) + "(" + std::string(pigment) + ")";
  return "material { " + Identifier(material) + " }";
}

}  // namespace tesslar
