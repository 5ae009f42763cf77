#include "write/scene_file.h"

#include <array>

#include "tesslar/mod_std.h"
#include "tesslar/scene_palette.h"
#include "write/camera_fit.h"
#include "write/drawing_look.h"
#include "write/orthographic_camera.h"
#include "write/pov_text.h"
#include "write/scene_look.h"
#include "write/scene_materials.h"
#include "write/technical_entries.h"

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

// The setup lines that a head of our own writes anew, and where its extents go.
constexpr std::size_t kExtentsBefore = 4;
constexpr std::size_t kLocationLine = 6;
constexpr std::size_t kRightLinesFirst = 7;  // the comment and the unused right vector
constexpr std::size_t kRightLinesLast = 9;
constexpr std::size_t kLookAtLine = 10;
constexpr std::size_t kLightLine = 18;
constexpr std::size_t kSkyFirstLine = 22;
constexpr std::size_t kSkyColorsLine = 25;
constexpr std::size_t kSkyLastLine = 27;
// The light and the sky, which the studio look writes anew.
constexpr std::size_t kLightAndSkyFirst = 13;
constexpr std::size_t kLightAndSkyLast = 27;

// What a head of our own has before the setup: POV-Ray 3.7 then neither guesses the
// language version nor warns about the gamma. Its colours look as without the lines:
// 3.7 already takes 1.0 when the gamma is not given.
constexpr std::array<std::string_view, 3> kOwnHeadStart = {
    "",
    "#version 3.7;",
    "global_settings { assumed_gamma 1.0 }",
};

// STL is right-handed, POV-Ray's default camera left-handed: a right vector against the
// one POV-Ray derives turns the picture round, so the part is seen as drawn, not in a
// mirror. Its length keeps the picture's aspect, up and direction stay as they were.
constexpr std::array<std::string_view, 2> kRightLines = {
    "  // STL is right-handed: this right vector shows the part as drawn, not mirrored",
    "  right     -x*image_width/image_height",
};

void AppendLine(std::string& text, std::string_view line) { text.append(line).append(kLineEnd); }

std::string Vector(const Vector3& v, double within) { return PovVector(v[0], v[1], v[2], within); }

// The camera and light that a head of our own writes: the fitted ones, or the camera
// the options give with its light beside it.
struct HeadCamera {
  Vector3 location;
  Vector3 lookAt;
  Vector3 sky{0, 1, 0};
  double angle = 0;
  Vector3 light;
  double orthographicHeight = 0;  // 0 for a camera with perspective
};

HeadCamera CameraOfHead(const Extents& placed, const SceneOptions& options) {
  const bool orthographic = options.technical.orthographic;
  if (const std::optional<SceneCamera>& given = options.camera) {
    return {given->location,
            given->lookAt,
            given->sky,
            orthographic ? 0 : given->angle,
            LightOfCamera(given->location, given->lookAt, given->sky),
            orthographic ? OrthographicHeight(given->location, given->lookAt, given->angle) : 0};
  }
  if (orthographic) {
    const OrthographicFit fit = FitOrthographic(placed, options.view.value_or(kThreeQuarterView));
    return {fit.location, fit.lookAt, {0, 1, 0}, 0, fit.light, fit.height};
  }
  const CameraFit fit = FitCamera(placed, options.view.value_or(kThreeQuarterView),
                                  options.aspect.value_or(kWidthPerHeight));
  return {fit.location, fit.lookAt, {0, 1, 0}, fit.angle, fit.light};
}

// POV-Ray takes y as the sky unless told: only another is written.
bool SkyIsY(const Vector3& sky) { return sky[0] == 0 && sky[2] == 0 && sky[1] > 0; }

// The head: with placed extents given, one of our own with the options' camera or one
// framing them and the look asked for, else the fixed one.
void WriteSceneHead(TextWriter& out, std::string_view scenePath, const Clock& clock,
                    const Extents* placed, const SceneOptions& options) {
  WriteFileHead(out, "// POV Scene File", scenePath, clock);
  if (placed == nullptr) {
    for (const std::string_view line : kSceneSetup) out.AppendLine(line);
    return;
  }
  for (const std::string_view line : kOwnHeadStart) out.AppendLine(line);
  const HeadCamera camera = CameraOfHead(*placed, options);
  const double within = HeadResolution(*placed);
  for (std::size_t i = 0; i < kSceneSetup.size(); ++i) {
    if (i == kExtentsBefore) {
      out.AppendLine("// the assembly's extents as placed below, to frame it by hand");
      const auto declare = [&](std::string_view name, const Vector3& value) {
        out.AppendLine("#declare " + std::string(name) + " = " + Vector(value, within) + ";");
      };
      declare(kExtentsMin, placed->min);
      declare(kExtentsMax, placed->max);
      declare(kExtentsCenter, placed->Center());
      out.AppendLine("");
    }
    if (options.look == SceneLook::Studio && i >= kLightAndSkyFirst && i <= kLightAndSkyLast) {
      if (i == kLightAndSkyFirst)
        WriteStudioLook(out, *placed, camera.location, camera.lookAt, within);
    } else if (options.look == SceneLook::Drawing && i >= kLightAndSkyFirst &&
               i <= kLightAndSkyLast) {
      if (i == kLightAndSkyFirst) WriteDrawingLook(out, camera.location, camera.light, within);
    } else if (i == kLocationLine) {
      if (camera.orthographicHeight > 0) out.AppendLine(kOrthographicLine);
      out.AppendLine("  location  " + Vector(camera.location, within));
    } else if (i >= kRightLinesFirst && i <= kRightLinesLast) {
      if (i == kRightLinesFirst && camera.orthographicHeight > 0) {
        for (const std::string& line : OrthographicLines(camera.orthographicHeight, within)) {
          out.AppendLine(line);
        }
      } else if (i == kRightLinesFirst) {
        for (const std::string_view line : kRightLines) out.AppendLine(line);
      }
    } else if (i == kLookAtLine) {
      // Before look_at, which takes the picture's up from it. A direction, not a place:
      // written to every digit, whatever the assembly's size.
      if (!SkyIsY(camera.sky)) out.AppendLine("  sky       " + Vector(camera.sky, 0));
      out.AppendLine("  look_at   " + Vector(camera.lookAt, within));
      if (camera.angle > 0) out.AppendLine("  angle     " + PovNumber(camera.angle));
    } else if (i == kLightLine) {
      out.AppendLine("  translate " + Vector(camera.light, within));
    } else if (i == kSkyFirstLine) {
      const std::string transparent(kTransparentName);
      out.AppendLine("// the sky, left out for a transparent background when the command line");
      out.AppendLine("// declares " + transparent + "=1 beside +UA");
      out.AppendLine("#ifndef (" + transparent + ") #declare " + transparent + " = 0; #end");
      out.AppendLine("#if (!" + transparent + ")");
      out.AppendLine(kSceneSetup[i]);
    } else if (i == kSkyColorsLine) {
      for (const std::string_view line : kSeamlessSkyLines) out.AppendLine(line);
    } else if (i == kSkyLastLine) {
      out.AppendLine(kSceneSetup[i]);
      out.AppendLine("#end");
    } else {
      out.AppendLine(kSceneSetup[i]);
    }
  }
}

void WriteIncludeLine(TextWriter& out, std::string_view route, std::string_view includePath) {
  out.Append("#include \"");
  out.Append(route);
  out.Append(FileNameOfPath(includePath));
  out.AppendLine("\"");
}

// asUnion false leaves the union out, for a single mesh in a head of our own: POV-Ray
// warns about a union of one object.
void AppendAssemblyStart(std::string& assembly, bool asUnion = true) {
  AppendLine(assembly, "object {// Assembly");
  if (asUnion) AppendLine(assembly, "  union { // to take control of assembly");
}

// An entry's texture line: pigment is the mesh's entry in kScenePalette; material what
// it has instead, if any, and plain what a look gives in place of the pigment.
std::string EntryTexture(std::size_t pigment, const std::optional<Material>& material,
                         std::string_view plain = {}) {
  const std::string_view color = kScenePalette[pigment % kScenePalette.size()].text;
  std::string line = "      ";
  if (material) {
    line.append(MaterialText(*material, color));
  } else if (!plain.empty()) {
    line.append(plain);
  } else {
    line.append("texture { pigment { ").append(color).append(" } }");
  }
  line.append(kLineEnd);
  // A scene that says so (the studio below "hoch") spares glass its shadow, which through
  // soft lights costs many times the rest of the picture.
  if (material == Material::Glass) {
    line.append(
            "      #ifdef (Tesslar_Glass_Shadow) #if (!Tesslar_Glass_Shadow) no_shadow #end #end")
        .append(kLineEnd);
  }
  return line;
}

// pigment: the mesh's entry in kScenePalette; material: what it has instead, if any.
void AppendAssemblyEntry(std::string& assembly, std::string_view identifier,
                         std::string_view includePath, std::size_t pigment,
                         std::optional<Material> material = std::nullopt) {
  assembly.append("    object { // ").append(identifier).append(kLineEnd);
  assembly.append("      // is File ").append(includePath).append(kLineEnd);
  assembly.append("      ").append(identifier).append(kLineEnd);
  AppendLine(assembly, "      // to access every single Part ");
  assembly.append(EntryTexture(pigment, material));
  AppendLine(assembly, "    }");
}

// The closing lines, with the scale and the turn before the translate when asked, and
// in the studio what its layers make of the assembly.
void AppendAssemblyEnd(std::string& assembly, const SceneOptions& options, bool asUnion = true,
                       bool studio = false) {
  if (asUnion) AppendLine(assembly, "  } // close union");
  if (studio) {
    const std::string layer(kLayerName);
    AppendLine(assembly, "  // unseen in the studio's floor layers, without shadow in the last");
    AppendLine(assembly, "  #if (" + layer + " >= 2) no_image #end");
    AppendLine(assembly, "  #if (" + layer + " = 3) no_shadow #end");
  }
  AppendLine(assembly, "  // sample transaltion of assembly ");
  if (options.scale) AppendLine(assembly, "  scale " + PovNumber(*options.scale));
  if (options.zUp) AppendLine(assembly, "  rotate -90*x");
  AppendLine(assembly, "  translate <0, 0, 0>");
  AppendLine(assembly, "} // close object");
}

// The whole file at once from a record, as a head of our own needs it. An assembly
// without a single known vertex keeps the fixed camera, and so does one that its
// scale takes beyond the doubles.
void WriteWholeScene(TextWriter& out, std::string_view scenePath, const Clock& clock,
                     const SceneRecord& record, const SceneOptions& options) {
  const Extents raw = record.AssemblyExtents();
  std::optional<TechnicalEntries> technical;
  if (WrittenAtFinish(options) && UsesTechnicalEntries(options)) technical.emplace(record, options);
  const Extents placed = PlacedExtents(technical ? technical->Framed() : raw, options);
  const bool ownHead = WrittenAtFinish(options) && CanFit(placed);
  WriteSceneHead(out, scenePath, clock, ownHead ? &placed : nullptr, options);
  if (!ownHead) technical.reset();
  const bool materials = ownHead && options.UsesMaterials();
  if (materials) WriteMaterialsUse(out, raw);
  if (technical) {
    const HeadCamera camera = CameraOfHead(placed, options);
    technical->SeeFrom({camera.location, camera.lookAt, camera.angle, camera.orthographicHeight});
    technical->WriteDeclarations(out, HeadResolution(placed));
  }
  // The faces with colours of their own in a file whose meshes have a material take
  // kunststoff's finish; the default finish is set for its include line only.
  bool faceFinish = false;
  for (std::size_t i = 0; i < record.meshes.size(); ++i) {
    if (!record.meshes[i].firstOfFile) continue;
    bool withMaterial = false;
    for (std::size_t k = i; materials && k < record.meshes.size(); ++k) {
      if (k > i && record.meshes[k].firstOfFile) break;
      if (MaterialOf(options, record.meshes[k])) withMaterial = true;
    }
    if (withMaterial != faceFinish) {
      if (withMaterial) out.AppendLine("// the faces' own colours below in kunststoff's finish");
      out.AppendLine(withMaterial ? kFaceColorsFinish : kPlainFinish);
      faceFinish = withMaterial;
    }
    WriteIncludeLine(out, record.includeRoute, record.meshes[i].includePath);
  }
  if (faceFinish) out.AppendLine(kPlainFinish);
  const bool asUnion = !ownHead || record.meshes.size() != 1 || (technical && technical->Edges());
  std::string assembly;
  AppendAssemblyStart(assembly, asUnion);
  for (std::size_t i = 0; i < record.meshes.size(); ++i) {
    const SceneMesh& mesh = record.meshes[i];
    const std::optional<Material> material = materials ? MaterialOf(options, mesh) : std::nullopt;
    if (technical) {
      const std::string_view drawn = options.look == SceneLook::Drawing ? kDrawingPartTexture : "";
      technical->AppendEntry(assembly, i, EntryTexture(mesh.pigment, material, drawn),
                             HeadResolution(placed));
    } else {
      AppendAssemblyEntry(assembly, mesh.identifier, mesh.includePath, mesh.pigment, material);
    }
  }
  AppendAssemblyEnd(assembly, options, asUnion, ownHead && options.look == SceneLook::Studio);
  out.AppendLine(assembly);
}

// The assembly text kept in memory before it goes to the spool.
constexpr std::size_t kAssemblyInMemory = std::size_t{1} << 20;

}  // namespace

void SceneFile::Create(const std::string& scenePath, std::string_view includeRoute) {
  scenePath_ = scenePath;
  out_.emplace(environment_.files.CreateReplacing(scenePath));
  record_ = SceneRecord{};
  record_.path = scenePath;
  record_.includeRoute = includeRoute;
  assembly_.clear();
  if (WrittenAtFinish(options_)) return;  // all is written from the record at Finish
  WriteSceneHead(*out_, scenePath, environment_.clock, nullptr, options_);
  AppendAssemblyStart(assembly_);
}

void SceneFile::AddMesh(std::int32_t meshNumber, std::int64_t solidNumber,
                        std::string_view includePath) {
  char buffer[kMaxMeshIdentifier];
  const std::string_view identifier = MeshIdentifier(meshNumber, solidNumber, buffer);
  const std::size_t pigment = PigmentOf(meshes_);
  ++meshes_;
  if (recording_) {
    SceneMesh& mesh = record_.meshes.emplace_back();
    mesh.identifier = identifier;
    mesh.includePath = includePath;
    mesh.firstOfFile = solidNumber == 1;
    mesh.pigment = pigment;
  }
  if (WrittenAtFinish(options_)) return;
  if (solidNumber == 1) WriteIncludeLine(*out_, record_.includeRoute, includePath);
  AppendAssemblyEntry(assembly_, identifier, includePath, pigment);
  if (assembly_.size() < kAssemblyInMemory) return;
  if (!spool_) spool_ = environment_.files.CreateSpool(scenePath_);
  spool_->Write(assembly_.data(), assembly_.size());
  assembly_.clear();
}

void SceneFile::Finish(std::shared_ptr<const TriangleStore> triangles) {
  if (triangles) {
    record_.triangles = std::move(triangles);
    if (!options_.technical.sections.empty()) {
      MarkClosedMeshes(record_);
      // The includes declare an inside for a section of a scene written here.
      record_.readyToCut = WrittenAtFinish(options_);
    }
  }
  if (WrittenAtFinish(options_)) {
    WriteWholeScene(*out_, scenePath_, environment_.clock, record_, options_);
    out_->Commit();
    out_.reset();
    return;
  }
  AppendAssemblyEnd(assembly_, options_);
  if (spool_) {
    std::string block(std::size_t{1} << 16, '\0');
    while (const std::size_t got = spool_->ReadBack(block.data(), block.size())) {
      out_->Append(std::string_view(block.data(), got));
    }
    spool_.reset();
  }
  out_->AppendLine(assembly_);
  out_->Commit();
  out_.reset();
}

}  // namespace tesslar

namespace tesslar {

void WriteSceneFile(const std::string& path, const SceneRecord& record, const SceneOptions& options,
                    const RunEnvironment& environment) {
  TextWriter out(environment.files.CreateReplacing(path));
  WriteWholeScene(out, path, environment.clock, record, options);
  out.Commit();
}

}  // namespace tesslar
