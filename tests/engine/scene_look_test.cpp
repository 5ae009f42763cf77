// The studio look and the materials of a fitted scene: the lines each gives, which mesh
// a material goes to, the floor, and the materials include beside the scene, written
// once and kept; without a fitted camera they leave the fixed scene as it is.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine_test_support.h"
#include "tesslar/conversion_run.h"
#include "tesslar/look_facts.h"
#include "tesslar/option_values.h"
#include "tesslar/preview.h"
#include "tesslar/render_job.h"
#include "tesslar/scene_look.h"

namespace tesslar {
namespace {

using testing::Crlf;
using testing::ReadFile;
using testing::StlText;
using testing::WriteFile;

// A mesh's entry in the assembly, from its identifier to its texture line, with "\n" for
// the line ends.
std::string Entry(const std::string& identifier, const std::string& texture) {
  // The line end right after the identifier keeps "SW_Mesh_1" from matching the entry of
  // "SW_Mesh_1_2", and the space after "Part" belongs to the text. Callers pass the result through
  // Crlf before they search the scene, whose lines end in "\r\n".
  return "      " + identifier + "\n      // to access every single Part \n      " + texture + "\n";
}

// Runs whole conversions in the fixture's directory and reads back what they wrote. A test that
// calls Scene more than once shares that directory between its runs: scene.pov is written anew by
// each, while a materials include from an earlier run is still there for the next one.
class SceneLookRun : public ::testing::Test, protected testing::RunFixture {
 protected:
  // two.stl: the solid "halter" and one without a name, SW_Mesh_1 and SW_Mesh_1_2.
  SceneLookRun() { WriteFile(dir / "two.stl", StlText({"halter", ""}, 1)); }

  // Converts the named files of the directory and returns the text of the scene. The options come
  // by value, so a test can keep its own copy, change one field and run again.
  std::string Scene(SceneOptions scene, const std::vector<std::string>& names = {"two.stl"},
                    bool colors = false) {
    // Fresh settings for each call: nothing but the files in the directory and the observer's
    // record carries over from one run to the next.
    RunSettings settings;
    settings.scene = std::move(scene);
    settings.output.colors = colors;
    Execute(names, settings);
    return ReadFile(dir / "scene.pov");
  }
  // The starting point of the tests here that expect a look or a material to show, since both are
  // ignored while the camera is not fitted.
  static SceneOptions Fitted() {
    SceneOptions options;
    options.fitCamera = true;
    return options;
  }
};

// One row of the table: the options of a run, and the texts its scene must and must not hold. The
// defaults are the plain fitted scene, so a row names only what it changes; designated
// initializers have to keep the order of the fields below. The texts are written with "\n".
struct LookCase {
  const char* name;
  SceneLook look = SceneLook::Classic;
  std::optional<Material> material = {};
  std::vector<SolidMaterial> solidMaterials = {};
  bool colors = false;
  std::vector<std::string> present = {};
  std::vector<std::string> absent = {};
  // GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages
  // instead of the bytes of the struct.
  friend void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }
};

// SceneLookRun already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class LookLines : public SceneLookRun, public ::testing::WithParamInterface<LookCase> {};

// Each text is looked up by itself, so neither the order of a row's texts nor how often they occur
// is checked. Where lines must follow one another directly, the row puts them into one string.
TEST_P(LookLines, AreWrittenAndNoOthers) {
  const LookCase& c = GetParam();
  SceneOptions options = Fitted();
  options.look = c.look;
  options.material = c.material;
  options.solidMaterials = c.solidMaterials;
  const std::string scene = Scene(options, {"two.stl"}, c.colors);
  for (const std::string& text : c.present) {
    EXPECT_NE(scene.find(Crlf(text)), std::string::npos) << text;
  }
  // An empty list passes without a check, so a row that names no absent texts says nothing about
  // what else the scene holds.
  for (const std::string& text : c.absent) {
    EXPECT_EQ(scene.find(Crlf(text)), std::string::npos) << text;
  }
}

// Stands in a scene only when some mesh has a material, so the rows use it both ways: present with
// a material, absent without one.
const std::string kMaterialsLine = "#include \"tesslar_materials.inc\"\n";
// The texture of a mesh that has neither a material nor a colour from the palette. Finding it in a
// mesh's entry shows that no material reached that mesh.
const std::string kRedTexture = "texture { pigment { color Red } }";

// The rows cover the two looks, each material for all meshes, and then the ways a single solid is
// named: by its own name, by its file or by its mesh identifier. The row's name becomes part of
// the test's name, so it must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, LookLines,
    ::testing::Values(
        LookCase{
            .name = "Classic",
            .present = {"sky_sphere {\n", "light_source\n{\n", Entry("SW_Mesh_1", kRedTexture)},
            .absent = {"background {", "area_light", "plane {", kMaterialsLine}},
        LookCase{
            .name = "Studio",
            .look = SceneLook::Studio,
            .present = {"#ifndef (Tesslar_Quality) #declare Tesslar_Quality = 1; #end\n",
                        "#if (Tesslar_Quality >= 2)\n  // light thrown back",
                        "#ifndef (Tesslar_Light_Samples) #declare Tesslar_Light_Samples = "
                        "select(Tesslar_Quality - 1, 3, 9, 9); #end\n",
                        "  adaptive Tesslar_Light_Adaptive jitter circular orient\n}\n"
                        "light_source {\n",
                        "#ifndef (Tesslar_Transparent) #declare Tesslar_Transparent = 0; "
                        "#end\nbackground { color rgbt <0.9, 0.9, 0.9, Tesslar_Transparent> "
                        "}\n",
                        "#ifndef (Tesslar_Layer) #declare Tesslar_Layer = (Tesslar_Transparent ? "
                        "1 : 0); #end\n",
                        "sphere {\n  0, 1 hollow no_image no_shadow\n",
                        "plane {\n  y, -0.001\n  texture { pigment { color rgb 0.8 } finish "
                        "{ diffuse 0.75 specular 0 } }\n  #if (Tesslar_Layer = 1) no_image "
                        "#end\n}\n",
                        "  #if (Tesslar_Layer >= 2) no_image #end\n  #if (Tesslar_Layer = 3) "
                        "no_shadow #end\n",
                        Entry("SW_Mesh_1", kRedTexture), Entry("SW_Mesh_1_2", kRedTexture)},
            .absent = {"sky_sphere", "light_source\n{\n", kMaterialsLine}},
        // A material without the studio keeps the sky and the light of the fitted scene.
        LookCase{
            .name = "ClassicSteel",
            .material = Material::Steel,
            .present = {"sky_sphere {\n", "#declare Tesslar_Grain = 0.03333333;\n" + kMaterialsLine,
                        Entry("SW_Mesh_1", "material { Tesslar_Stahl }"),
                        Entry("SW_Mesh_1_2", "material { Tesslar_Stahl }")},
            .absent = {"background {", kRedTexture}},
        // Glass spares its shadow where the studio says so, below "hoch".
        LookCase{.name = "StudioGlass",
                 .look = SceneLook::Studio,
                 .material = Material::Glass,
                 .present = {"#declare Tesslar_Glass_Shadow = (Tesslar_Quality >= 2);\n",
                             "      material { Tesslar_Glas }\n      #ifdef "
                             "(Tesslar_Glass_Shadow) #if (!Tesslar_Glass_Shadow) no_shadow #end "
                             "#end\n"}},
        LookCase{.name = "Aluminium",
                 .material = Material::Aluminium,
                 .present = {Entry("SW_Mesh_1", "material { Tesslar_Aluminium }")}},
        LookCase{.name = "Chrome",
                 .look = SceneLook::Studio,
                 .material = Material::Chrome,
                 .present = {"background {", Entry("SW_Mesh_1", "material { Tesslar_Chrom }")}},
        LookCase{.name = "Brass",
                 .material = Material::Brass,
                 .present = {Entry("SW_Mesh_1", "material { Tesslar_Messing }")}},
        LookCase{.name = "Rubber",
                 .material = Material::Rubber,
                 .present = {Entry("SW_Mesh_1", "material { Tesslar_Gummi }")}},
        LookCase{.name = "Glass",
                 .material = Material::Glass,
                 .present = {Entry("SW_Mesh_1", "material { Tesslar_Glas }")}},
        // Plastic takes each mesh's colour: red without --colors, the palette's with it.
        LookCase{.name = "Plastic",
                 .material = Material::Plastic,
                 .present = {Entry("SW_Mesh_1", "Tesslar_Kunststoff(color Red)"),
                             Entry("SW_Mesh_1_2", "Tesslar_Kunststoff(color Red)")}},
        LookCase{.name = "PlasticInColours",
                 .material = Material::Plastic,
                 .colors = true,
                 .present = {Entry("SW_Mesh_1", "Tesslar_Kunststoff(color Red)"),
                             Entry("SW_Mesh_1_2", "Tesslar_Kunststoff(color rgb <0, 0.55, 0>)")}},
        // A solid by its name; the other keeps its colour.
        LookCase{.name = "SolidByItsName",
                 .solidMaterials = {{"halter", Material::Chrome}},
                 .present = {kMaterialsLine, Entry("SW_Mesh_1", "material { Tesslar_Chrom }"),
                             Entry("SW_Mesh_1_2", kRedTexture)}},
        // A solid without a name is named by its file.
        LookCase{.name = "SolidByItsFile",
                 .solidMaterials = {{"two", Material::Brass}},
                 .present = {Entry("SW_Mesh_1", kRedTexture),
                             Entry("SW_Mesh_1_2", "material { Tesslar_Messing }")}},
        // A solid's material wins over the one for all, and the last named over earlier.
        LookCase{.name = "SolidByIdentifierOverAll",
                 .material = Material::Steel,
                 .solidMaterials = {{"SW_Mesh_1_2", Material::Glass},
                                    {"halter", Material::Glass},
                                    {"halter", Material::Rubber}},
                 .present = {Entry("SW_Mesh_1", "material { Tesslar_Gummi }"),
                             Entry("SW_Mesh_1_2", "material { Tesslar_Glas }")}},
        LookCase{.name = "NoSolidOfThatName",
                 .solidMaterials = {{"Halter", Material::Chrome}},
                 .present = {Entry("SW_Mesh_1", kRedTexture), Entry("SW_Mesh_1_2", kRedTexture)},
                 .absent = {"Tesslar_Chrom"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Compares the whole file, not single lines: a studio look and glass, asked for without a fitted
// camera, must not change one byte of the scene.
TEST_F(SceneLookRun, WithoutTheFittedCameraTheSceneIsTheFixedOne) {
  // Both runs write to the same path, so a line that names the file cannot make the two texts
  // differ.
  const std::string fixed = Scene({});
  SceneOptions options;
  options.look = SceneLook::Studio;
  options.material = Material::Glass;
  EXPECT_EQ(Scene(options), fixed);
  // With a fitted camera, glass would add an inside_vector to the mesh; here the mesh include has
  // to stay as free of the material as the scene is.
  EXPECT_EQ(ReadFile(dir / "two.inc").find("inside_vector"), std::string::npos);
  for (const std::string& entry : dir.Entries()) EXPECT_NE(entry, "tesslar_materials.inc");
}

// The glass is asked for one solid of the second file, yet both meshes of the first file must get
// the vector too: the material of one mesh decides how all of them are written.
TEST_F(SceneLookRun, GlassAnywhereGivesEveryMeshAnInside) {
  WriteFile(dir / "other.stl", StlText({"deckel"}, 1));
  // Taken together with the line that closes the mesh, so each match stands for one mesh that ends
  // with the vector.
  const std::string inside = Crlf("   inside_vector <0.31, 0.53, 0.79>\n}  // Ende SW_Mesh\n");
  SceneOptions options = Fitted();
  options.solidMaterials = {{"deckel", Material::Glass}};
  // The returned scene is dropped, because the vector stands in the mesh includes, which are read
  // next.
  Scene(options, {"two.stl", "other.stl"});
  const std::string two = ReadFile(dir / "two.inc");
  const std::size_t first = two.find(inside);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(two.find(inside, first + 1), std::string::npos);  // the second solid's too
  EXPECT_NE(ReadFile(dir / "other.inc").find(inside), std::string::npos);

  // The same files and the same solid, with steel instead of glass: the run writes the includes
  // again and the vector goes away, so it hangs on glass and not on having a material.
  options.solidMaterials = {{"deckel", Material::Steel}};
  Scene(options, {"two.stl", "other.stl"});
  EXPECT_EQ(ReadFile(dir / "two.inc").find("inside_vector"), std::string::npos);
}

// Faces with colours of their own are declared with their include: the default finish
// around the include lines of files with a material gives them kunststoff's.
TEST_F(SceneLookRun, FaceColoursOfFilesWithAMaterialTakeTheFinishOfPlastic) {
  // The file without a material lies between two that have one, so the finish must be set, put
  // back, set again and put back again.
  WriteFile(dir / "plain.stl", StlText({"plain"}, 1));
  WriteFile(dir / "last.stl", StlText({"last"}, 1));
  SceneOptions options = Fitted();
  options.solidMaterials = {{"two", Material::Steel}, {"last", Material::Chrome}};
  const std::string scene = Scene(options, {"two.stl", "plain.stl", "last.stl"});
  // In POV-Ray a #default holds for the textures that follow until another replaces it. It
  // therefore has to stand before the include line, where the faces' colours are declared.
  const std::string set =
      "// the faces' own colours below in kunststoff's finish\n"
      "#default { finish { Tesslar_Kunststoff_Finish } }\n";
  // Without this line the finish would carry on into plain.inc, and after the last include into
  // the assembly.
  const std::string reset = "#default { finish { Tesslar_Plain_Finish } }\n";
  // One unbroken string from the materials line to the start of the assembly checks the order as
  // well as the lines. The materials include must come first, since it declares both finishes that
  // the defaults name.
  EXPECT_NE(scene.find(Crlf(kMaterialsLine + set + "#include \"two.inc\"\n" + reset +
                            "#include \"plain.inc\"\n" + set + "#include \"last.inc\"\n" + reset +
                            "object {// Assembly\n")),
            std::string::npos)
      << scene;
}

// The number after "  y, " in the floor's plane, or NaN without a plane.
double FloorOf(const std::string& scene) {
  // The floor is written with CRLF like the rest of the scene, so the search text holds "\r\n" and
  // is 14 characters long; "plane {\r\n  y, -0.001" gives -0.001.
  const std::size_t plane = scene.find("plane {\r\n  y, ");
  // NaN makes each ordered comparison false, so a missing floor fails the checks against the
  // lowest point instead of passing as 0.
  if (plane == std::string::npos) return std::nan("");
  return std::strtod(scene.c_str() + plane + 14, nullptr);
}

// The floor must follow the placed part, not the file's coordinates: the box is tried as it is and
// turned from Z-up, and then once more with a camera that looks up from below.
TEST_F(SceneLookRun, FloorLiesJustBelowThePlacedLowestPointUnlessTheCameraIsBelowIt) {
  // 40 x 20 x 30, lowest at y = 5, or, turned from Z-up, at z = -7.
  WriteFile(dir / "box.stl", testing::BoxStl({-10, 5, -7}, {30, 25, 23}));
  SceneOptions options = Fitted();
  options.look = SceneLook::Studio;
  for (const bool zUp : {false, true}) {
    options.zUp = zUp;
    // The turn takes <x, y, z> to <x, z, -y>, so the file's lowest z, -7, becomes the lowest
    // height; unturned it is the lowest y, 5.
    const double lowest = zUp ? -7 : 5;
    const double floor = FloorOf(Scene(options, {"box.stl"}));
    EXPECT_LT(floor, lowest) << zUp;
    // With 40 as the largest side the gap must stay under 0.04: the floor lies between 4.96 and 5,
    // or between -7.04 and -7 when turned.
    EXPECT_GT(floor, lowest - 40 * 1e-3) << zUp;  // a thousandth of the largest side
  }
  // The loop ends with the turn switched on, so it is taken back here; the check of the lights
  // below counts on the unturned box, whose top is at y = 25.
  options.zUp = false;
  // A negative elevation puts the camera below the point it looks at, low enough here that a floor
  // would hide the part.
  options.view = ViewAngles{30, -30};
  const std::string below = Scene(options, {"box.stl"});
  EXPECT_TRUE(std::isnan(FloorOf(below)));
  EXPECT_NE(below.find("// no floor: the camera looks from below the assembly's lowest point"),
            std::string::npos);
  // Both lights still stand above the part.
  for (std::size_t light = below.find("light_source {\r\n  <"); light != std::string::npos;
       light = below.find("light_source {\r\n  <", light + 1)) {
    // The search text is 19 characters long and ends in "<", so 18 steps from its start lead to
    // the bracket that sscanf expects first.
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(below.c_str() + light + 18, "<%lf, %lf", &x, &y), 2);
    EXPECT_GT(y, 25);
  }
}

// A front end that draws the scene itself reads its lights from where the scene's are
// written: each light of the head at the place, in the colour and of the area given.
TEST_F(SceneLookRun, LightsOfTheLookAreTheScenesLights) {
  WriteFile(dir / "box.stl", testing::BoxStl({-10, 5, -7}, {30, 25, 23}));
  for (const SceneLook look : {SceneLook::Classic, SceneLook::Studio}) {
    SceneOptions options = Fitted();
    options.look = look;
    // A given camera instead of a fitted one, so that the very numbers the scene is made from can
    // be handed to LightsOfLook too.
    options.camera = SceneCamera{{120, 80, 150}, {10, 15, 8}, {0, 1, 0}, 40};
    const std::string scene = Scene(options, {"box.stl"});
    const std::vector<LookLight> lights =
        LightsOfLook(look, options.camera->location, options.camera->lookAt, options.camera->sky);
    std::vector<LookLight> written;
    // Both texts end in "<", so start.size() - 1 leads to the bracket before the three
    // coordinates, whichever look is read.
    const std::string start = look == SceneLook::Studio ? "light_source {\r\n  <" : "translate <";
    // The classic light is the fixed scene's, translated to its place.
    const std::size_t first = scene.find(start, scene.find("light_source"));
    // The studio's lights are found one after another, while the classic look has one light and
    // ends after a single pass: a further "translate <" may belong to the assembly.
    for (std::size_t at = first; at != std::string::npos;
         at = look == SceneLook::Studio ? scene.find(start, at + 1) : std::string::npos) {
      LookLight light;
      ASSERT_EQ(std::sscanf(scene.c_str() + at + start.size() - 1, "<%lf, %lf, %lf",
                            &light.position[0], &light.position[1], &light.position[2]),
                3);
      // Full intensity and no area are what the classic light counts as, since its colour and size
      // are not read from the text.
      float intensity = 1;
      double side = 0;
      const std::size_t color = scene.find("color rgb ", at);
      if (look == SceneLook::Studio && color != std::string::npos) {
        std::sscanf(scene.c_str() + color, "color rgb %f", &intensity);
        // The first component of the area's first vector is taken as the side of the light.
        std::sscanf(scene.c_str() + scene.find("area_light <", at), "area_light <%lf", &side);
      }
      light.intensity = intensity;
      light.side = side;
      written.push_back(light);
    }
    // Stops here when the counts differ, because the loop below uses one index for both lists.
    ASSERT_EQ(written.size(), lights.size()) << static_cast<int>(look);
    for (std::size_t i = 0; i < lights.size(); ++i) {
      for (std::size_t axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(written[i].position[axis], lights[i].position[axis], 1e-6);
      }
      EXPECT_FLOAT_EQ(written[i].intensity, lights[i].intensity);
      EXPECT_NEAR(written[i].side, lights[i].side, 1e-6);
    }
  }
}

// The finishes read from the materials include: a pigment of each material's own but
// kunststoff's (the mesh's colour), the metals' highlights and reflections in their
// colour, glass that lets the light through and reflects by its ior.
TEST(LookFacts, FinishesAreTheIncludesMaterials) {
  // Goes through the table of material names, so a material added there is checked here as well
  // and must meet these rules.
  for (const auto& [name, material] : kMaterialNames) {
    const SurfaceFinish finish = FinishOf(material);
    EXPECT_EQ(finish.pigment.has_value(), material != Material::Plastic) << name;
    EXPECT_GT(finish.diffuse, 0) << name;
    EXPECT_LE(finish.reflectionMin, finish.reflectionMax) << name;
    const bool metal = material == Material::Steel || material == Material::Aluminium ||
                       material == Material::Chrome || material == Material::Brass;
    // The flags are tested together: a metal needs both, while another material may have one of
    // them but not both.
    EXPECT_EQ(finish.metallic && finish.reflectionMetallic, metal) << name;
    // The same way for glass: it alone may filter more than half of the light, reflect by Fresnel
    // and have an ior above 1 all at once.
    EXPECT_EQ(finish.filter > 0.5f && finish.fresnel && finish.ior > 1, material == Material::Glass)
        << name;
  }
  EXPECT_GT(FinishOf(Material::Chrome).reflectionMin, FinishOf(Material::Steel).reflectionMin);
}

// Four runs in one directory, and their order matters: without a material no file, then one
// written, then a changed one kept, then a deleted one written again.
TEST_F(SceneLookRun, MaterialsIncludeIsWrittenWhenMissingAndKeptWhenThere) {
  const std::string materials = dir / "tesslar_materials.inc";
  Scene({});
  for (const std::string& entry : dir.Entries()) EXPECT_NE(entry, "tesslar_materials.inc");

  SceneOptions options = Fitted();
  options.material = Material::Steel;
  Scene(options);
  const std::string written = ReadFile(materials);
  // rfind with position 0 can match only at the very start, so this tests how the file begins.
  EXPECT_EQ(written.rfind("// POV-Ray Include file: materials\r\n", 0), 0u);
  // Every material the scene can name, declared as it names it.
  for (const char* declared :
       {"#declare Tesslar_Stahl = material {\r\n", "#declare Tesslar_Aluminium = material {\r\n",
        "#declare Tesslar_Chrom = material {\r\n", "#declare Tesslar_Messing = material {\r\n",
        "#declare Tesslar_Kunststoff_Finish = finish {\r\n",
        "#macro Tesslar_Kunststoff(Colour)\r\n", "#declare Tesslar_Gummi = material {\r\n",
        "#declare Tesslar_Glas = material {\r\n", "  interior { ior 1.5 }\r\n",
        "#declare Tesslar_Plain_Finish = finish { }\r\n"}) {
    EXPECT_NE(written.find(declared), std::string::npos) << declared;
  }
  // Writing the include for the first time is not reported; a message comes only when an existing
  // file is kept.
  EXPECT_TRUE(observer.Messages().empty());

  WriteFile(materials, "// mine\r\n");
  // Forgets the calls of the earlier runs, so that the messages below are those of the next run
  // alone.
  observer.calls.clear();
  Scene(options);
  EXPECT_EQ(ReadFile(materials), "// mine\r\n");
  EXPECT_EQ(observer.Messages(),
            std::vector<std::string>{"info Die Materialdatei " + materials +
                                     " bleibt, wie sie ist; gelöscht, wird sie beim nächsten "
                                     "Lauf neu geschrieben"});

  // Deleting the file is the way back to the built-in materials that the message names; the new
  // text must equal the first one, the date aside.
  std::remove(materials.c_str());
  Scene(options);
  EXPECT_EQ(testing::WithoutDate(ReadFile(materials)), testing::WithoutDate(written));
}

#ifndef _WIN32
// The preview and the turntable render in directories of their own, with the materials
// beside the scene, as a user may have changed them, or as a run writes them.
TEST_F(SceneLookRun, RendersTakeTheMaterialsAsTheyLieBesideTheScene) {
  RunSettings settings;
  settings.scene = Fitted();
  settings.scene.material = Material::Rubber;
  // The outcome's record of the scene is what the preview and the turntable are made from, so the
  // file beside the scene can be changed after the run and before they are built.
  const RunOutcome outcome = Execute({"two.stl"}, settings);
  const std::string materials = dir / "tesslar_materials.inc";
  WriteFile(materials, "// mine\r\n");
  const PreviewScene changed(outcome.scene, settings.scene, 64, 48, test.environment);
  EXPECT_EQ(ReadFile(JoinPath(changed.directory(), "tesslar_materials.inc")), "// mine\r\n");
  EXPECT_NE(ReadFile(changed.ScenePath()).find("material { Tesslar_Gummi }"), std::string::npos);
  const TurntableRender turntable(outcome.scene, settings.scene, PictureSettings{}, 2, 1,
                                  AnimationFormat::Gif, test.environment);
  // Looks into the directory of the first render, which must hold the changed file and not a newly
  // written one.
  EXPECT_EQ(ReadFile(JoinPath(turntable.renders().front().directory, "tesslar_materials.inc")),
            "// mine\r\n");

  // With no file beside the scene there is nothing to take over, so the preview has to write the
  // materials itself.
  std::remove(materials.c_str());
  const PreviewScene missing(outcome.scene, settings.scene, 64, 48, test.environment);
  EXPECT_NE(ReadFile(JoinPath(missing.directory(), "tesslar_materials.inc"))
                .find("#declare Tesslar_Gummi = material {"),
            std::string::npos);
}
#endif

TEST_F(SceneLookRun, IncludeThatWouldBeTheMaterialsIsSkipped) {
  // The include of this mesh would be called tesslar_materials.inc, the very name the scene needs
  // for its materials.
  WriteFile(dir / "tesslar_materials.stl", StlText({"named"}, 1));
  SceneOptions options = Fitted();
  options.material = Material::Brass;
  Scene(options, {"tesslar_materials.stl", "two.stl"});
  const std::string skipped = "info Datei " + (dir / "tesslar_materials.stl") +
                              " übersprungen: die Ausgabedatei " + (dir / "tesslar_materials.inc") +
                              " wäre die Materialdatei der Szene";
  // The one message is the skipped file's: two.stl is still converted, and the materials are
  // written without a word.
  EXPECT_EQ(observer.Messages(), std::vector<std::string>{skipped});
  // The name now belongs to the materials and not to a mesh, as the brass declared in it shows.
  EXPECT_NE(ReadFile(dir / "tesslar_materials.inc").find("Tesslar_Messing"), std::string::npos);
}

TEST_F(SceneLookRun, MaterialForASolidNoMeshIsNamedAfterIsWarned) {
  SceneOptions options = Fitted();
  // Names are compared with their case: "halter" is a solid of two.stl, "Halter" is not.
  options.solidMaterials = {{"halter", Material::Steel}, {"Halter", Material::Glass}};
  Scene(options);
  // The whole list is compared, so the steel that found its solid must not bring a warning of its
  // own.
  EXPECT_EQ(
      observer.Messages(),
      std::vector<std::string>{"warning Material Glas für Halter: kein Körper der Szene heißt so"});
}

}  // namespace
}  // namespace tesslar
