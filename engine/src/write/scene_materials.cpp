/*
 * Keeps the built-in surface materials as POV-Ray text and puts that text to two uses.
 * WriteMaterialsFile writes the bodies into the include file as declarations, while FinishOf
 * parses the same bodies back into numbers, so one edit in kBodies changes both. For a scene,
 * MaterialsFileFault tells whether an include file at a path can be used, WriteMaterialsUse writes
 * the lines that pull it in, and MaterialText writes the reference a part makes to its
 * declaration. MaterialOf settles which material a mesh gets.
 */
#include "write/scene_materials.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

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
  // FinishOf searches by this value, so the order of kBodies decides only the order of the
  // declarations in the include.
  Material material;
  std::string_view comment;
  std::string_view body;
};

// The size comes from kMaterialNames: an entry too many does not compile, but one too few does,
// leaving an element with an empty body and thus a declaration without a value. The plastic body
// spells out Tesslar_Kunststoff itself, which has to stay equal to what Identifier builds for that
// material, or the macro and its finish no longer find each other.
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

// The minimum turns a missing newline into the end of the text, so a last line without one is
// still written, and a newline at the very end adds no empty line after it.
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

// The words of a body, with braces, commas and angle brackets words of their own.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      ++i;
    } else if (c == '{' || c == '}' || c == ',' || c == '<' || c == '>') {
      // A separator needs no space around it: "<0.36, 0.37" becomes "<", "0.36", "," and "0.37".
      // Parentheses do not separate, so a macro's name and its argument stay one word.
      words.push_back(text.substr(i++, 1));
    } else {
      const std::size_t end = text.find_first_of(" \n\r\t{},<>", i);
      words.push_back(text.substr(i, end - i));
      i = end == std::string_view::npos ? text.size() : end;
    }
  }
  return words;
}

// Reads a body's finish the way POV-Ray does, keyword by keyword; what the view cannot
// show (a normal's grain, the exact refraction) is passed over.
class FinishReader {
 public:
  explicit FinishReader(std::string_view body) : words_(Words(body)) {}

  // A flat scan that does not follow the nesting of blocks: a keyword counts wherever it stands, a
  // repeated one overwrites the earlier value, and unknown words, closing braces among them, are
  // dropped one by one. What the text does not mention keeps the default of SurfaceFinish.
  SurfaceFinish Read() {
    SurfaceFinish finish;
    while (at_ < words_.size()) {
      const std::string_view word = words_[at_++];
      if (word == "rgb" || word == "rgbf") {
        float values[4] = {0, 0, 0, 0};
        const int count = word == "rgb" ? 3 : 4;
        if (Next() == "<") {
          for (int i = 0; i < count; ++i) values[i] = Number(0);
        }
        finish.pigment = SceneColor{values[0], values[1], values[2]};
        // With rgb the fourth value was never read and is 0; glass, written as rgbf, gets 0.94
        // here.
        finish.filter = values[3];
      } else if (word == "ambient") {
        finish.ambient = Number(finish.ambient);
      } else if (word == "diffuse") {
        finish.diffuse = Number(finish.diffuse);
      } else if (word == "brilliance") {
        finish.brilliance = Number(finish.brilliance);
      } else if (word == "specular") {
        finish.specular = Number(finish.specular);
      } else if (word == "roughness") {
        finish.roughness = Number(finish.roughness);
      } else if (word == "metallic") {
        finish.metallic = true;
      } else if (word == "ior") {
        finish.ior = Number(finish.ior);
      } else if (word == "reflection") {
        ReadReflection(finish);
      }
    }
    return finish;
  }

 private:
  std::string_view Next() { return at_ < words_.size() ? words_[at_++] : std::string_view(); }

  // The number that follows, past a comma; fallback where none does.
  float Number(float fallback) {
    if (at_ < words_.size() && words_[at_] == ",") ++at_;
    if (at_ >= words_.size()) return fallback;
    const std::string_view word = words_[at_];
    float value = fallback;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be a number. Otherwise it stays unread, so that the caller can still
    // take it as a keyword; a comma before it is already consumed.
    if (error != std::errc() || end != word.data() + word.size()) return fallback;
    ++at_;
    return value;
  }

  // "reflection 0.2" or "reflection { 0.2, 0.35 metallic }"; a single value is both.
  void ReadReflection(SurfaceFinish& finish) {
    if (at_ < words_.size() && words_[at_] != "{") {
      finish.reflectionMin = finish.reflectionMax = Number(0);
      return;
    }
    // Past the opening brace. At the end of the text this steps beyond the last word, which the
    // bounds checks in Number, Next and Read allow for.
    ++at_;
    finish.reflectionMin = Number(0);
    // For "{ 0.2 metallic }" the second number is missing: the maximum becomes 0.2 and "metallic"
    // is left for the loop below.
    finish.reflectionMax = Number(finish.reflectionMin);
    // Consumes everything up to the closing brace, so a "metallic" in here marks the reflection
    // only and never reaches Read, where it would mark the highlights.
    for (std::string_view word = Next(); !word.empty() && word != "}"; word = Next()) {
      if (word == "metallic") finish.reflectionMetallic = true;
      if (word == "fresnel") finish.fresnel = true;
    }
  }

  // Views into the text given to the constructor, which has to outlive the reader.
  std::vector<std::string_view> words_;
  std::size_t at_ = 0;
};

}  // namespace

// Parses the body anew at each call. Plastic's body names no rgb, so its pigment stays the
// default; the part's own colour has to come from elsewhere.
SurfaceFinish FinishOf(Material material) {
  for (const MaterialBody& body : kBodies) {
    if (body.material == material) return FinishReader(body.body).Read();
  }
  return kDefaultFinish;
}

SurfaceFinish FinishOfText(std::string_view body) { return FinishReader(body).Read(); }

// Searched from the back, so of several entries that name the mesh the last one given wins;
// without a match the run's general material applies.
std::optional<Material> MaterialOf(const SceneOptions& options, const SceneMesh& mesh) {
  const auto named =
      std::find_if(options.solidMaterials.rbegin(), options.solidMaterials.rend(),
                   [&](const SolidMaterial& given) { return NamesMesh(given, mesh); });
  if (named != options.solidMaterials.rend()) return named->material;
  return options.material;
}

// Asks the options alone: an entry for glass counts even if no mesh bears its name or a later
// entry overrides it.
bool UsesGlass(const SceneOptions& options) {
  return options.material == Material::Glass ||
         std::any_of(options.solidMaterials.begin(), options.solidMaterials.end(),
                     [](const SolidMaterial& m) { return m.material == Material::Glass; });
}

// Does not look whether path already holds a materials file, so a caller that wants to keep an
// edited one has to find that out first.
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
    // The body's first line completes the declaration begun above, giving for example "#declare
    // Tesslar_Stahl = material {".
    AppendLines(out, material.body);
  }
  out.Commit();
}

// The reason why the file cannot be used, or an empty string when it can. A missing file is no
// fault, but a link to nothing is.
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
  // Tested before opening, because a privileged user could open a file that grants nobody the
  // right to read.
  if ((facts.permissions & 0444u) == 0) return "ist nicht lesbar (" + SystemReason(EACCES) + ")";
#endif
  try {
    // Opened as a trial only; what counts is whether it throws.
    files.OpenForReading(path);
  } catch (const FileError& error) {
    return "ist nicht lesbar (" + error.reason() + ")";
  }
  return {};
}

// The grain has to be declared before the include line, since the include sets it to 1 when it
// finds none. A largest side of 150 gives 150 / 300 = 0.5.
void WriteMaterialsUse(TextWriter& out, const Extents& raw) {
  const double grain = 2 * HalfLargestSide(raw) / kGrainsPerSide;
  out.AppendLine("// the parts' materials, beside the scene, where they can be changed");
  // An assembly without size gives 0 and a huge one can overflow to infinity; neither can serve as
  // a scale, so both get 1.
  const double written = std::isfinite(grain) && grain > 0 ? grain : 1.0;
  out.AppendLine("#declare Tesslar_Grain = " + PovNumber(written, written * 1e-6) + ";");
  out.AppendLine("#include \"" + std::string(kMaterialsFileName) + "\"");
}

// Only plastic, being a macro, takes the pigment; for the others it is ignored, as their colour is
// part of the declaration.
std::string MaterialText(Material material, std::string_view pigment) {
  if (material == Material::Plastic) return Identifier(material) + "(" + std::string(pigment) + ")";
  return "material { " + Identifier(material) + " }";
}

}  // namespace tesslar
