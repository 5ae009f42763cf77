/*
 * Feeds argument lists to ParseCommandLine and checks which alternative of the Command variant
 * comes back: a RunRequest, a HelpRequest, a VersionRequest or a UsageError with its exact German
 * wording. For an accepted list the tests look at the fields of the request, where relative names
 * have become absolute paths below the working directory. Paths and UsageErrors are parameterised
 * fixtures that take their rows from tables, while the other tests carry their rows with them.
 * Tests that need real files, links or name lists build them in a TempDir before parsing. The help
 * text and the manual page are compared with the options themselves, and the last test carries
 * accepted requests on into RunSettingsOf.
 */
#include "command_line.h"
#include "run_settings.h"

#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tesslar/mod_std.h"
#include "tesslar/native_path.h"

namespace tesslar::cli {
namespace {

namespace fs = std::filesystem;

// Read once, when the program's static objects are initialised. The expected paths built from it
// hold only while the process stays in that directory, so a test that changes the working
// directory would break the others.
const std::string kCwd = PathText(fs::current_path());

// Builds an expected path with the same JoinPath that the path tables use. With /w as the working
// directory, InCwd("out", "x") names x in /w/out.
std::string InCwd(const std::string& first, const std::string& second) {
  return JoinPath(JoinPath(kCwd, first), second);
}

// An absolute path on this system, and its directory.
#ifdef _WIN32
const std::string kAbsoluteFile = "C:\\data\\stl\\part.stl";
const std::string kAbsoluteDirectory = "C:\\data\\stl";
#else
// This and the next constant belong together: the second must be the exact parent of the first,
// and the file must stay part.stl, because AbsoluteFileAndDefaultScene compares all three. No test
// here creates the file.
const std::string kAbsoluteFile = "/data/stl/part.stl";
const std::string kAbsoluteDirectory = "/data/stl";
#endif

TEST(CommandLine, FilesOfOneDirectoryGiveItsAbsolutePathAndTheNamesInOrder) {
  const Command command =
      ParseCommandLine({"-q", "sub/b.stl", "./sub/a.STL", "-o", "out/x", "--watch"});
  // get_if takes the address of the variant and points into it, so the Command must be a named
  // object that outlives the pointer. It gives null for another alternative, such as a UsageError,
  // and the ASSERT then ends the test before anything is dereferenced.
  const auto* request = std::get_if<RunRequest>(&command);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->directory, JoinPath(kCwd, "sub"));
  EXPECT_EQ(request->names, (std::vector<std::string>{"b.stl", "a.STL"}));
  EXPECT_EQ(request->scenePath, InCwd("out", "x"));
  EXPECT_TRUE(request->quiet);
  EXPECT_TRUE(request->watch);
}

// An empty scenePath means that no scene was named; the parser does not fill in the default here.
// The overwrite tests show where that default lies: tesslar_main.pov beside the inputs.
TEST(CommandLine, AbsoluteFileAndDefaultScene) {
  const Command command = ParseCommandLine({kAbsoluteFile});
  const auto* request = std::get_if<RunRequest>(&command);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->directory, kAbsoluteDirectory);
  EXPECT_EQ(request->names, std::vector<std::string>{"part.stl"});
  EXPECT_EQ(request->scenePath, "");
  EXPECT_FALSE(request->quiet);
  EXPECT_FALSE(request->watch);
}

// Without the double dash the name would be read as an option, and short flags cannot be run
// together, as the refusal of -qo shows. The quiet flag is checked too, so that a -q picked out of
// the file name would be noticed.
TEST(CommandLine, DoubleDashEndsOptions) {
  const Command command = ParseCommandLine({"--", "-q.stl"});
  const auto* request = std::get_if<RunRequest>(&command);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->names, std::vector<std::string>{"-q.stl"});
  EXPECT_FALSE(request->quiet);
}

// A value may follow as the next argument, after an equals sign, or directly behind a short option
// as in -ox. The third row also puts the file before the options, so options must be recognised
// after a file name.
TEST(CommandLine, LongAndAttachedFormsOfTheOptions) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--output", "x", "--quiet", "a.stl"},
                                             {"--output=x", "-q", "a.stl"},
                                             {"a.stl", "-ox", "--quiet"}}) {
    const Command command = ParseCommandLine(arguments);
    const auto* request = std::get_if<RunRequest>(&command);
    // The first argument differs in each row, which is enough to tell from the message which
    // spelling failed.
    ASSERT_NE(request, nullptr) << arguments[0];
    EXPECT_EQ(request->scenePath, JoinPath(kCwd, "x"));
    EXPECT_TRUE(request->quiet);
  }
}

TEST(CommandLine, FramingAndPreviewOptions) {
  // The blank in the preview's name must survive, since arguments reach the parser already
  // separated. The value 1e3 checks that exponents are read, and 1000 is represented exactly in a
  // double, so plain equality is enough.
  const Command command =
      ParseCommandLine({"--fit-camera", "--scale", "1e3", "--z-up", "--preview=out/p q.png",
                        "--preview-size", "320x200", "a.stl"});
  const auto* request = std::get_if<RunRequest>(&command);
  ASSERT_NE(request, nullptr);
  EXPECT_TRUE(request->scene.fitCamera);
  EXPECT_EQ(request->scene.scale, 1000.0);
  EXPECT_TRUE(request->scene.zUp);
  EXPECT_EQ(request->previewPath, InCwd("out", "p q.png"));
  EXPECT_EQ(request->previewWidth, 320);
  EXPECT_EQ(request->previewHeight, 200);

  // Both ends of the permitted range are themselves accepted. The values beyond them, 1e308 and
  // 1e-300, are refused in the UsageErrors table.
  for (const char* bound : {"1e-269", "1e269"}) {
    const Command scaled = ParseCommandLine({"--scale", bound, "a.stl"});
    ASSERT_TRUE(std::holds_alternative<RunRequest>(scaled)) << bound;
  }

  // A view asks for the fitted camera; any finite azimuth, the elevation up to the bound.
  for (const auto& [arguments, azimuth, elevation] :
       std::vector<std::tuple<std::vector<std::string>, double, double>>{
           {{"--view", "30,-20", "a.stl"}, 30, -20},
           {{"--view", "-400.5,89", "a.stl"}, -400.5, 89},
           {{"--view=0,-89", "--view=90,0", "a.stl"}, 90, 0}}) {
    // The azimuth is kept as given and not reduced to one turn, so -400.5 stays -400.5. That row
    // also shows that a value starting with a minus sign and a digit is not mistaken for an
    // option. Elevations of 89 and -89 are still accepted, while 90 is refused elsewhere. In the
    // last row the later --view replaces the earlier one, leaving 90 and 0.
    const Command viewed = ParseCommandLine(arguments);
    const auto* seen = std::get_if<RunRequest>(&viewed);
    ASSERT_NE(seen, nullptr) << arguments[1];
    EXPECT_TRUE(seen->scene.fitCamera);
    // The view is optional, and reading through it while empty would be undefined, so this check
    // has to end the test before the two angles are compared.
    ASSERT_TRUE(seen->scene.view.has_value());
    EXPECT_EQ(seen->scene.view->azimuth, azimuth);
    EXPECT_EQ(seen->scene.view->elevation, elevation);
  }

  // 16384 is the largest side accepted; one pixel more is refused in the UsageErrors table.
  const Command largest = ParseCommandLine({"--preview-size", "16384x16384", "a.stl"});
  ASSERT_TRUE(std::holds_alternative<RunRequest>(largest));
  EXPECT_EQ(std::get<RunRequest>(largest).previewWidth, 16384);

  const Command plain = ParseCommandLine({"a.stl"});
  const auto* defaults = std::get_if<RunRequest>(&plain);
  ASSERT_NE(defaults, nullptr);
  // One condition covers all four settings, so a failure says that some default is wrong but not
  // which one.
  EXPECT_FALSE(defaults->scene.fitCamera || defaults->scene.scale || defaults->scene.zUp ||
               defaults->scene.view);
  EXPECT_EQ(defaults->previewPath, "");
  // The preview's size is held apart from picture.width and picture.height. Both start at 1280 by
  // 960, but --size leaves the preview alone, so the two pairs of defaults are checked separately.
  EXPECT_EQ(defaults->previewWidth, 1280);
  EXPECT_EQ(defaults->previewHeight, 960);
}

TEST(CommandLine, PictureOptions) {
  // The format comes from the extension regardless of case, so t.GIF is a GIF, yet the path keeps
  // its capitals. The separator at the end of out/thumbs/ disappears from the stored directory.
  // --frames needs a turntable, and --size, --quality and --transparent need a picture, so the
  // list has to contain those as well.
  const Command command = ParseCommandLine(
      {"--render", "out/r.png", "--turntable=t.GIF", "--frames", "4", "--thumbnails", "out/thumbs/",
       "--size", "160x120", "--quality", "hoch", "--transparent", "a.stl"});
  const auto* request = std::get_if<RunRequest>(&command);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->renderPath, InCwd("out", "r.png"));
  EXPECT_EQ(request->turntablePath, JoinPath(kCwd, "t.GIF"));
  EXPECT_EQ(request->turntableFormat, AnimationFormat::Gif);
  EXPECT_EQ(request->turntableFrames, 4);
  EXPECT_EQ(request->thumbnailDirectory, InCwd("out", "thumbs"));
  EXPECT_EQ(request->picture.width, 160);
  EXPECT_EQ(request->picture.height, 120);
  EXPECT_EQ(request->picture.quality, RenderQuality::High);
  EXPECT_TRUE(request->picture.transparent);

  // The elements of a braced list must share one type. Both pairs deduce to const char* and
  // RenderQuality, although the words differ in length.
  for (const auto& [word, quality] :
       {std::pair{"entwurf", RenderQuality::Draft}, std::pair{"normal", RenderQuality::Normal}}) {
    // The render is there only to make --quality acceptable: without a picture the option is a
    // usage error.
    const Command chosen = ParseCommandLine({"--quality", word, "--render", "r.png", "a.stl"});
    ASSERT_TRUE(std::holds_alternative<RunRequest>(chosen)) << word;
    EXPECT_EQ(std::get<RunRequest>(chosen).picture.quality, quality) << word;
  }
  // 3600 is the highest number of frames accepted, and the .mp4 ending selects the other animation
  // format.
  const Command video = ParseCommandLine({"--turntable", "t.mp4", "--frames=3600", "a.stl"});
  ASSERT_TRUE(std::holds_alternative<RunRequest>(video));
  EXPECT_EQ(std::get<RunRequest>(video).turntableFormat, AnimationFormat::Mp4);
  EXPECT_EQ(std::get<RunRequest>(video).turntableFrames, 3600);

  const Command plain = ParseCommandLine({"a.stl"});
  const auto* defaults = std::get_if<RunRequest>(&plain);
  ASSERT_NE(defaults, nullptr);
  // The three paths joined together are empty only if each of them is, so one comparison covers
  // them all.
  EXPECT_EQ(defaults->renderPath + defaults->turntablePath + defaults->thumbnailDirectory, "");
  EXPECT_EQ(defaults->turntableFrames, 36);
  EXPECT_EQ(defaults->picture.width, 1280);
  EXPECT_EQ(defaults->picture.height, 960);
  EXPECT_EQ(defaults->picture.quality, RenderQuality::Normal);
  EXPECT_FALSE(defaults->picture.transparent);
}

// A look or material of its own asks for the fitted camera; the classic look alone
// leaves the fixed scene. A solid's name is all before the last "=".
TEST(CommandLine, LookAndMaterials) {
  // A material without a solid is a single setting, so stahl, given last, replaces chrom.
  // Materials with a solid are collected instead, in the order given. The name "ci - A=1" contains
  // an equals sign of its own and so shows where the split is made: "ci - A=1=glas" gives that
  // name and glas.
  const Command command =
      ParseCommandLine({"--look", "studio", "--material=chrom", "--material", "ci - A=1=glas",
                        "--material", "SW_Mesh_2=gummi", "--material", "stahl", "a.stl"});
  const auto* request = std::get_if<RunRequest>(&command);
  ASSERT_NE(request, nullptr);
  EXPECT_TRUE(request->scene.fitCamera);
  EXPECT_EQ(request->scene.look, SceneLook::Studio);
  EXPECT_EQ(request->scene.material, Material::Steel);
  // The size is asserted before the elements are indexed, because indexing past the end of a
  // vector is undefined.
  ASSERT_EQ(request->scene.solidMaterials.size(), 2u);
  EXPECT_EQ(request->scene.solidMaterials[0].solid, "ci - A=1");
  EXPECT_EQ(request->scene.solidMaterials[0].material, Material::Glass);
  EXPECT_EQ(request->scene.solidMaterials[1].solid, "SW_Mesh_2");
  EXPECT_EQ(request->scene.solidMaterials[1].material, Material::Rubber);

  // The first command set both a look and materials, so it could not show which of them brought in
  // the fitted camera. Each row here has just one of the two.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--look", "studio", "a.stl"}, {"--material", "Halter=messing", "a.stl"}}) {
    const Command fitted = ParseCommandLine(arguments);
    ASSERT_TRUE(std::holds_alternative<RunRequest>(fitted)) << arguments[1];
    EXPECT_TRUE(std::get<RunRequest>(fitted).scene.fitCamera) << arguments[1];
  }
  // The later look replaces the earlier one, and the fitted camera that studio would have brought
  // goes with it. The camera therefore has to follow from the final look; setting it as soon as
  // studio is read would fail here.
  const Command classic = ParseCommandLine({"--look", "studio", "--look=klassisch", "a.stl"});
  ASSERT_TRUE(std::holds_alternative<RunRequest>(classic));
  EXPECT_EQ(std::get<RunRequest>(classic).scene.look, SceneLook::Classic);
  EXPECT_FALSE(std::get<RunRequest>(classic).scene.fitCamera);
}

// The technical views reach the scene and ask for the fitted camera; --edges alone
// takes the default crease angle.
TEST(CommandLine, TechnicalViews) {
  // For --section=z=1e2 only the first equals sign separates the option from its value, which
  // leaves z=1e2 as the plane. The turntable and an explosion above 0 are required by
  // --explode-frames, so neither can be dropped from this list.
  const Command command =
      ParseCommandLine({"--section", "x=-2.5", "--section=z=1e2", "--explode", "1.5", "--edges=45",
                        "--ortho", "--turntable", "t.gif", "--explode-frames", "a.stl"});
  const auto* request = std::get_if<RunRequest>(&command);
  // The message is evaluated only when the assertion fails, so the std::get for a UsageError does
  // no harm in a passing run. On a refusal it shows the parser's own reason.
  ASSERT_NE(request, nullptr) << std::get<UsageError>(command).problem;
  const TechnicalViews& technical = request->scene.technical;
  ASSERT_EQ(technical.sections.size(), 2u);
  // Axes are stored as indices, x as 0 and z as 2, and the planes keep the order of the command
  // line.
  EXPECT_EQ(technical.sections[0].axis, 0u);
  EXPECT_EQ(technical.sections[0].value, -2.5);
  EXPECT_EQ(technical.sections[1].axis, 2u);
  EXPECT_EQ(technical.sections[1].value, 100);
  EXPECT_EQ(technical.explosion, 1.5);
  EXPECT_TRUE(technical.explosionByClock);
  EXPECT_EQ(technical.edgeDegrees, 45);
  EXPECT_TRUE(technical.orthographic);
  EXPECT_TRUE(request->scene.fitCamera);

  // The angle of --edges can only follow an equals sign. The argument after a bare --edges is
  // therefore still an input file and is not taken for a wrong angle.
  const Command edges = ParseCommandLine({"--edges", "a.stl"});
  ASSERT_TRUE(std::holds_alternative<RunRequest>(edges));
  EXPECT_EQ(std::get<RunRequest>(edges).scene.technical.edgeDegrees, kDefaultEdgeDegrees);
  const Command plain = ParseCommandLine({"a.stl"});
  // std::get throws if the command was refused, and GoogleTest reports that as a failure, so the
  // null check of the other tests is not needed.
  EXPECT_FALSE(std::get<RunRequest>(plain).scene.technical.Any());
  EXPECT_FALSE(std::get<RunRequest>(plain).scene.fitCamera);
}

// Help is given even when an unknown option follows it, as in the second line, so the parser must
// not report --bad first. The opposite order is not tested. A value attached to --help makes it an
// unknown option, which the UsageErrors table covers.
TEST(CommandLine, HelpAndVersionWinOverFiles) {
  EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseCommandLine({"a.stl", "--help"})));
  EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseCommandLine({"-h", "--bad"})));
  EXPECT_TRUE(std::holds_alternative<VersionRequest>(ParseCommandLine({"--version"})));
}

// The list is written out by hand, unlike the one from OptionNames that the manual page test uses,
// so a new option has to be added here as well.
TEST(CommandLine, HelpStartsALineForEveryOption) {
  const std::string help = HelpText();
  for (const char* option : {"-o, --output",
                             "-q, --quiet",
                             "--files-from",
                             "--fit-camera",
                             "--view",
                             "--scale",
                             "--z-up",
                             "--preview PNG",
                             "--preview-size",
                             "--render PNG",
                             "--turntable DATEI",
                             "--frames N",
                             "--thumbnails VERZ",
                             "--size BxH",
                             "--quality STUFE",
                             "--transparent",
                             "--look",
                             "--material",
                             "--mesh2",
                             "--smooth",
                             "--sheet PNG",
                             "--section",
                             "--explode FAKTOR",
                             "--explode-frames",
                             "--edges",
                             "--ortho",
                             "--colors",
                             "--names",
                             "--watch",
                             "-h, --help",
                             "--version"}) {
    // The line break and two blanks demand an entry at the start of a line, so a mention within
    // another entry's text does not count. Some options carry their value word because the bare
    // name would also match a longer one: --preview alone would be found in the entry of
    // --preview-size.
    EXPECT_NE(help.find(std::string("\n  ") + option), std::string::npos) << option;
  }
  // The entry of --material names every material there is.
  const std::size_t material = help.find("\n  --material");
  // The entry ends where the next line starts an option. The search begins one character further
  // on, or it would find this entry again. If no option followed, find would return npos, and
  // substr would cut the huge length down to the end of the text.
  const std::string entry = help.substr(material, help.find("\n  --", material + 1) - material);
  for (const auto& [name, ignored] : kMaterialNames) {
    EXPECT_NE(entry.find(name), std::string::npos) << name;
  }
}

// The usage text is compared as a whole, so a new option, another order or a moved line break
// makes this test fail and needs the new wording here.
TEST(CommandLine, UsageAndHelpAreLaidOutFromTheOptions) {
  // Options shown within another stand in its brackets; the lines break where the
  // options say.
  EXPECT_EQ(UsageLine(),
            "Aufruf: tesslar-convert [-o SZENE] [-q] [--files-from LISTE] [--fit-camera]\n"
            "                       [--view AZIMUT,HÖHE] [--scale FAKTOR] [--z-up]\n"
            "                       [--preview PNG [--preview-size BxH]]\n"
            "                       [--render PNG] [--turntable DATEI [--frames N]]\n"
            "                       [--thumbnails VERZ] [--sheet PNG]\n"
            "                       [--size BxH] [--quality STUFE] [--transparent]\n"
            "                       [--look AUSSEHEN] [--material [KÖRPER=]NAME]\n"
            "                       [--section ACHSE=WERT] [--explode FAKTOR [--explode-frames]]\n"
            "                       [--edges[=WINKEL]] [--ortho]\n"
            "                       [--mesh2 [--smooth[=WINKEL]]] [--colors] [--names]\n"
            "                       [--watch] DATEI...");
  // Each entry's further lines stand under its first.
  const std::string help = HelpText();
  // The explanations start after 23 columns. For "--view AZIMUT,HÖHE" these are 2 blanks, 18
  // characters and 3 blanks; in UTF-8 the same text takes 19 bytes, so padding by bytes would
  // leave one blank too few. The last entry also checks that an empty line separates the options
  // from what follows.
  for (const char* entry :
       {"\n  -o, --output SZENE   Szenendatei; ohne .pov am Ende wird .pov angehängt; ein\n"
        "                       Verzeichnis erhält tesslar_main.pov\n",
        "\n  --smooth[=WINKEL]    mit --mesh2: Normalen an den Eckpunkten, gemittelt über\n",
        // Columns count characters, not the bytes of the Ö.
        "\n  --view AZIMUT,HÖHE   Kamera und Licht wie mit --fit-camera, aber aus dieser\n"
        "                       Richtung in Grad:",
        "\n  --version            Version zeigen und beenden\n\nWurde keine Datei"}) {
    EXPECT_NE(help.find(entry), std::string::npos) << entry;
  }
}

// The option entries of the manual page name every option of the command line, and
// none it does not have.
TEST(CommandLine, ManualPageListsEveryOption) {
  // The path of the page is a macro that the build has to define.
  const std::string page = tesslar::testing::ReadFile(TESSLAR_MANUAL_PAGE);
  const std::size_t begin = page.find("\n.SH OPTIONEN\n");
  ASSERT_NE(begin, std::string::npos);
  // The section ends before the next heading, and searching from begin + 1 keeps its own heading
  // from being found. Were it the last section, find would return npos and substr would take all
  // that remains. This arithmetic needs a valid begin, hence the assertion above.
  const std::string section = page.substr(begin, page.find("\n.SH ", begin + 1) - begin);

  // The names in the tag line after each ".TP", without roff's escapes.
  std::set<std::string> documented;
  const std::regex escape(R"(\\f[BIRP])");
  // An option has to start the line or follow a blank or a quotation mark, and the second group
  // holds it without that separator. A hyphen inside a longer name thus starts no match:
  // --preview-size is found whole, never as -size. Matching stops at characters such as [ or =, so
  // --smooth[=WINKEL] gives --smooth.
  const std::regex name(R"((^|[\s"])(--?[A-Za-z0-9][A-Za-z0-9-]*))");
  for (std::size_t tp = section.find("\n.TP\n"); tp != std::string::npos;
       tp = section.find("\n.TP\n", tp + 1)) {
    // The marker "\n.TP\n" is 5 characters long, so this is the first character of the tag line.
    // The search for the next marker continues from tp + 1, which lets it use the line break that
    // ends this one.
    const std::size_t start = tp + 5;
    std::string tag = section.substr(start, section.find('\n', start) - start);
    tag = std::regex_replace(tag, escape, "");
    // Removes just the backslash and keeps the dash, so "\-\-size" becomes "--size" after two
    // rounds. Each round shortens the text by one escape, and the loop ends when none is left.
    for (std::size_t dash; (dash = tag.find("\\-")) != std::string::npos;) tag.erase(dash, 1);
    // The iterator refers to both the tag and the expression, so the tag must be fully cleaned
    // before the loop and stay unchanged during it.
    for (auto match = std::sregex_iterator(tag.begin(), tag.end(), name);
         match != std::sregex_iterator(); ++match) {
      documented.insert((*match)[2]);
    }
  }
  const std::vector<std::string> names = OptionNames();
  // Comparing sets finds a missing entry as well as a surplus one. Order does not matter, and an
  // option named in two tags counts once.
  EXPECT_EQ(documented, std::set<std::string>(names.begin(), names.end()));
}

// How paths given on the command line reach the run.
struct PathCase {
  // Becomes part of the test's name through the generator at the end of the table, so it must be
  // unique there and consist of characters that GoogleTest allows in test names, without blanks.
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> directory;  // parts below the working directory
  std::vector<std::string> names;
  std::vector<std::string> scene;  // parts below the working directory; none: the default
  // GoogleTest finds this function through the argument's type and prints the row's name in place
  // of the raw bytes of the struct.
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
};

// Adds nothing to the base class, but TEST_P and the instantiation need a common fixture to
// connect the rows with the test body.
class Paths : public ::testing::TestWithParam<PathCase> {};

TEST_P(Paths, ReachTheRunNormalised) {
  const PathCase& c = GetParam();
  const Command command = ParseCommandLine(c.arguments);
  const auto* request = std::get_if<RunRequest>(&command);
  ASSERT_NE(request, nullptr);
  // Joins the parts one after another to the working directory. An empty list gives the working
  // directory itself, which is what the rows with {} for the directory expect.
  const auto below = [](const std::vector<std::string>& parts) {
    std::string path = kCwd;
    for (const std::string& part : parts) path = JoinPath(path, part);
    return path;
  };
  EXPECT_EQ(request->directory, below(c.directory));
  EXPECT_EQ(request->names, c.names);
  // An empty list stands for the default scene here, not for the working directory, so it must not
  // go through below.
  EXPECT_EQ(request->scenePath, c.scene.empty() ? "" : below(c.scene));
}

// The two scene rows show when -o names a directory: out/ does so by its final separator, and "."
// because it is one. Both get tesslar_main.pov added, whereas out/x in the first test stays a file
// name. The lambda turns each row's name into the last part of the test's name.
INSTANTIATE_TEST_SUITE_P(
    Table, Paths,
    ::testing::Values(
        PathCase{"DotSlashIsTheSameDirectory", {"a.stl", "./b.stl"}, {}, {"a.stl", "b.stl"}, {}},
        PathCase{"NoSeparatorAtTheEnd", {"./a.stl"}, {}, {"a.stl"}, {}},
        PathCase{
            "DotSegmentsInside", {"sub/./a.stl", "sub/b.stl"}, {"sub"}, {"a.stl", "b.stl"}, {}},
        PathCase{"SceneInADirectoryNamedSo",
                 {"a.stl", "-o", "out/"},
                 {},
                 {"a.stl"},
                 {"out", "tesslar_main.pov"}},
        PathCase{"SceneInTheWorkingDirectory",
                 {"a.stl", "-o", "."},
                 {},
                 {"a.stl"},
                 {"tesslar_main.pov"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

#ifndef _WIN32  // symbolic links to directories are a POSIX matter here
// The inputs reach one directory by two routes, so comparing the path texts would report two
// directories. The request keeps the spelling of the first input, link, and does not resolve it.
// Neither STL file is created, so the comparison has to manage with the directories alone.
TEST(CommandLine, DirectoryThroughALinkIsTheSameDirectory) {
  const tesslar::testing::TempDir dir;
  fs::create_directory(dir / "real");
  fs::create_directory_symlink(dir / "real", dir / "link");
  const Command command = ParseCommandLine({dir / "link/a.stl", dir / "real/b.stl"});
  const auto* request = std::get_if<RunRequest>(&command);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->directory, dir / "link");
  EXPECT_EQ(request->names, (std::vector<std::string>{"a.stl", "b.stl"}));
}
#endif

// The preview may overwrite no file the run reads or writes, by whatever name it is given.
TEST(CommandLine, PreviewThatIsAFileOfTheRunIsRefused) {
  // Of the files named in the table only a.stl is written. The refusals for a.inc, b.stl and the
  // scene must therefore rest on what the run would read or write, not on what is already there.
  // Includes belong beside the inputs: a.inc in the other directory is accepted even though it has
  // the same name.
  const tesslar::testing::TempDir dir;
  tesslar::testing::WriteFile(dir / "a.stl", "solid a\n");
  fs::create_directory(dir / "other");
  const std::string a = dir / "a.stl";
  const std::string other = dir / "other";
  const struct {
    std::string preview;  // absolute and plain, as the refusal names it
    std::vector<std::string> arguments;
    std::string overwritten;  // empty: accepted
  } cases[] = {
      {a, {a}, "die Eingabedatei " + a},
      {dir / "b.stl", {a, dir / "b.stl"}, "die Eingabedatei " + (dir / "b.stl")},
      {dir / "a.inc", {a}, "die Include-Datei " + (dir / "a.inc")},
      {dir / "tesslar_main.pov", {a}, "die Szenendatei " + (dir / "tesslar_main.pov")},
      {JoinPath(other, "s.pov"),
       {"-o", JoinPath(other, "s"), a},
       "die Szenendatei " + JoinPath(other, "s.pov")},
      {dir / "a.png", {a}, ""},
      {JoinPath(other, "a.inc"), {a}, ""},
#ifndef _WIN32
      {dir / "link/a.inc", {a}, "die Include-Datei " + (dir / "a.inc")},
      {dir / "other/p.png", {a}, "die Eingabedatei " + a},
#endif
  };
#ifndef _WIN32
  // This link leads back to the directory that contains it, so link/a.inc and a.inc are one file.
  // The second link makes other/p.png another name for the input. The table holds only strings,
  // but both links must exist before the loop starts to parse.
  fs::create_directory_symlink(dir.path(), dir / "link");
  fs::create_symlink(a, dir / "other/p.png");
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preview);
    // The preview goes in as the system's own path type spells it, while the expected message uses
    // the plain form from the table.
    std::vector<std::string> arguments{"--preview", NativePath(c.preview).string()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const Command command = ParseCommandLine(arguments);
    if (c.overwritten.empty()) {
      EXPECT_TRUE(std::holds_alternative<RunRequest>(command));
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<UsageError>(command));
    EXPECT_EQ(std::get<UsageError>(command).problem,
              "die Vorschau " + c.preview + " würde " + c.overwritten + " überschreiben");
  }
}

// The same holds for the other pictures, which may overwrite neither a file of the run
// nor each other; thumbnails are named after the inputs.
TEST(CommandLine, PictureThatIsAFileOfTheRunOrAnotherPictureIsRefused) {
  // The rows depend on how files are named: the thumbnail of a.stl is a.png and that of b.png is
  // b.png, each in the thumbnail directory. The materials file counts only when a material is
  // chosen, so the same render path is refused with --material stahl and accepted without it.
  const tesslar::testing::TempDir dir;
  tesslar::testing::WriteFile(dir / "a.stl", "solid a\n");
  const std::string a = dir / "a.stl";
  const std::string b = dir / "b.png";  // an input, whatever its name
  // With -o the materials file goes into the scene's directory, not that of the inputs, so the row
  // using this path sends the scene to sub.
  const std::string subMaterials = JoinPath(dir / "sub", "tesslar_materials.inc");
  const struct {
    std::vector<std::string> arguments;
    std::string problem;  // empty: accepted
  } cases[] = {
      {{"--render", a, a}, "das Bild " + a + " würde die Eingabedatei " + a + " überschreiben"},
      {{"--render", dir / "a.inc", a},
       "das Bild " + (dir / "a.inc") + " würde die Include-Datei " + (dir / "a.inc") +
           " überschreiben"},
      {{"--thumbnails", dir.path(), a, b},
       "das Miniaturbild " + b + " würde die Eingabedatei " + b + " überschreiben"},
      {{"--preview", dir / "p.png", "--render", dir / "p.png", a},
       "das Bild " + (dir / "p.png") + " würde die Vorschau " + (dir / "p.png") + " überschreiben"},
      {{"--render", dir / "a.png", "--thumbnails", dir.path(), a},
       "das Miniaturbild " + (dir / "a.png") + " würde das Bild " + (dir / "a.png") +
           " überschreiben"},
      {{"--material", "stahl", "--render", dir / "tesslar_materials.inc", a},
       "das Bild " + (dir / "tesslar_materials.inc") + " würde die Materialdatei " +
           (dir / "tesslar_materials.inc") + " überschreiben"},
      {{"--material", "a=glas", "-o", JoinPath(dir / "sub", "s.pov"), "--preview", subMaterials, a},
       "die Vorschau " + subMaterials + " würde die Materialdatei " + subMaterials +
           " überschreiben"},
      {{"--render", dir / "tesslar_materials.inc", a}, ""},
      {{"--thumbnails", a, a}, "Option --thumbnails braucht ein Verzeichnis, " + a + " ist keines"},
      {{"--render", dir / "r.png", "--turntable", dir / "r.gif", "--thumbnails", dir.path(), a},
       ""},
#ifndef _WIN32
      {{"--turntable", dir / "t.gif", a},
       "die Drehanimation " + (dir / "t.gif") + " würde die Eingabedatei " + a + " überschreiben"},
#endif
  };
  fs::create_directory(dir / "sub");
#ifndef _WIN32
  // Makes the turntable's target another name for the input. Without the link t.gif would be an
  // ordinary new file, and the row that expects a refusal would fail.
  fs::create_symlink(a, dir / "t.gif");
#endif
  for (const auto& c : cases) {
    // Each row must have at least two arguments, because at(1) throws otherwise.
    SCOPED_TRACE(c.arguments.front() + " " + c.arguments.at(1));
    const Command command = ParseCommandLine(c.arguments);
    if (c.problem.empty()) {
      EXPECT_TRUE(std::holds_alternative<RunRequest>(command));
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<UsageError>(command));
    EXPECT_EQ(std::get<UsageError>(command).problem, c.problem);
  }
}

// The file named directly comes first although a list stands before it. The lists follow in the
// order of their options, and names that occur twice are kept: the reader answers x and y both
// times, so the result has five names. A lone dash is accepted as the value and passed to the
// reader as it is.
TEST(CommandLine, FilesFromListsComeAfterTheArguments) {
  std::vector<std::string> asked;
  const NameListReader reader = [&](const std::string& source) {
    asked.push_back(source);
    return std::optional<std::vector<std::string>>{{"x.stl", "y.stl"}};
  };
  const Command command =
      ParseCommandLine({"--files-from", "-", "a.stl", "--files-from=l"}, reader);
  const auto* request = std::get_if<RunRequest>(&command);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->names,
            (std::vector<std::string>{"a.stl", "x.stl", "y.stl", "x.stl", "y.stl"}));
  EXPECT_EQ(asked, (std::vector<std::string>{"-", "l"}));

  // An empty optional tells the parser that the list could not be read. It must then name the list
  // in its message and not complain that there is no STL file.
  const NameListReader unreadable = [](const std::string&) {
    return std::optional<std::vector<std::string>>{};
  };
  const Command refused = ParseCommandLine({"--files-from", "gone.txt"}, unreadable);
  ASSERT_TRUE(std::holds_alternative<UsageError>(refused));
  EXPECT_EQ(std::get<UsageError>(refused).problem, "Liste gone.txt kann nicht gelesen werden");
}

TEST(CommandLine, NameListSkipsEmptyLinesAndCarriageReturns) {
  const tesslar::testing::TempDir dir;
  // The text has a Windows line end, an empty line and a name with a blank. Only the carriage
  // return and the empty line may disappear, so two names are left.
  tesslar::testing::WriteFile(dir / "list", "a.stl\r\n\nb c.stl\n");
  EXPECT_EQ(ReadNameList(dir / "list"), (std::vector<std::string>{"a.stl", "b c.stl"}));
  // A list that cannot be read gives nullopt. That is different from a list that is read but holds
  // an unusable name, for which the next test expects a NameListError.
  EXPECT_EQ(ReadNameList(dir / "gone"), std::nullopt);
  EXPECT_EQ(ReadNameList(dir.path()), std::nullopt);  // a directory opens, but reading fails
}

TEST(CommandLine, NameListRefusesWhatNamesNoFile) {
  const tesslar::testing::TempDir dir;
  // Exactly as long as the limit allows, so the rows below go over it by adding a single
  // character.
  const std::string longest(kLongestListedName, 'a');
  const std::string list = dir / "list";
  const std::string tooLong = "Liste " + list + ", Zeile 2: der Name ist länger als " +
                              std::to_string(kLongestListedName) + " Zeichen";
  const struct {
    std::string text;
    std::string problem;  // empty: read
  } cases[] = {
      {"a.stl\n" + longest + "\r\n", ""},
      {"a.stl\n" + longest, ""},
      {"a.stl\n" + longest + "a\n", tooLong},
      {"a.stl\n" + longest + "a", tooLong},
      {"a.stl\n" + longest + "\r\r\n", tooLong},
      {std::string("\nb\0.stl\nc.stl\n", 14),
       "Liste " + list +
           ", Zeile 2: der Name enthält ein Nullzeichen, ein Steuerzeichen, das kein Dateiname "
           "enthalten kann"},
  };
  for (const auto& c : cases) {
    // Shortens the trace, since most rows contain a name of the greatest length.
    SCOPED_TRACE(c.text.substr(0, 12));
    tesslar::testing::WriteFile(list, c.text);
    if (c.problem.empty()) {
      EXPECT_EQ(ReadNameList(list), (std::vector<std::string>{"a.stl", longest}));
      continue;
    }
    try {
      ReadNameList(list);
      // Reached only if the list was accepted against expectation. It records the failure without
      // leaving the loop, so the remaining rows still run.
      ADD_FAILURE() << "read";
    } catch (const NameListError& error) {
      EXPECT_EQ(error.what(), c.problem);
    }
    // The command line says it as a usage error.
    const Command refused = ParseCommandLine({"--files-from", list});
    // No reader was passed, so the default one has read the file, and the exception must have
    // become a UsageError with the same words.
    ASSERT_TRUE(std::holds_alternative<UsageError>(refused));
    EXPECT_EQ(std::get<UsageError>(refused).problem, c.problem);
  }
}

TEST(CommandLine, NameListHoldsAtMostTheMostNames) {
  const tesslar::testing::TempDir dir;
  std::string text;
  for (std::size_t i = 0; i < kMostListedNames; ++i) text += "a\n";
  tesslar::testing::WriteFile(dir / "list", text);
  // value_or turns a list that could not be read into an empty one, so the comparison fails with a
  // size of 0 and an empty optional is never accessed.
  EXPECT_EQ(ReadNameList(dir / "list").value_or(std::vector<std::string>{}).size(),
            kMostListedNames);
  tesslar::testing::WriteFile(dir / "list", text + "\nb\n");
  try {
    ReadNameList(dir / "list");
    ADD_FAILURE() << "read";
  } catch (const NameListError& error) {
    EXPECT_EQ(error.what(), "Liste " + (dir / "list") + " nennt mehr als 1000000 Dateien (Zeile " +
                                std::to_string(kMostListedNames + 2) + ")");
  }
}

TEST(CommandLine, OutputOptions) {
  struct Case {
    std::vector<std::string> arguments;
    bool mesh2, smooth;
    // Holds 30 even where --smooth is absent, because the default angle is always set. Whether
    // normals are smoothed is told by the flag alone, so --smooth=0 means on with an angle of 0,
    // not off.
    double crease;
    bool colors, names;
  };
  // --smooth needs --mesh2, but one row gives it first. The parser can therefore judge the
  // combination only after it has seen all arguments.
  for (const Case& c : {Case{{"a.stl"}, false, false, 30, false, false},
                        Case{{"--mesh2", "a.stl"}, true, false, 30, false, false},
                        Case{{"--mesh2", "--smooth", "a.stl"}, true, true, 30, false, false},
                        Case{{"--smooth=12.5", "--mesh2", "a.stl"}, true, true, 12.5, false, false},
                        Case{{"--mesh2", "--smooth=0", "a.stl"}, true, true, 0, false, false},
                        Case{{"--colors", "--names", "a.stl"}, false, false, 30, true, true}}) {
    const Command command = ParseCommandLine(c.arguments);
    const auto* request = std::get_if<RunRequest>(&command);
    ASSERT_NE(request, nullptr) << c.arguments[0];
    EXPECT_EQ(request->options.mesh2, c.mesh2) << c.arguments[0];
    EXPECT_EQ(request->options.smooth, c.smooth) << c.arguments[0];
    EXPECT_EQ(request->options.creaseDegrees, c.crease) << c.arguments[0];
    EXPECT_EQ(request->options.colors, c.colors) << c.arguments[0];
    EXPECT_EQ(request->options.names, c.names) << c.arguments[0];
  }
}

struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
  // Compared in full, so every change to a message needs a change to its row.
  std::string problem;
  friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

// Serves two tables, Table and Pictures. Their prefixes keep the tests apart, so a name such as
// SizeWithoutHeight may occur in both.
class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, NameTheProblem) {
  const Command command = ParseCommandLine(GetParam().arguments);
  const auto* error = std::get_if<UsageError>(&command);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->problem, GetParam().problem);
}

// A missing value and a wrong one have different messages: only the wrong one is quoted after
// "nicht". What follows an option counts as missing if it looks like an option, as in --scale
// --z-up, but as wrong if it looks like a negative number, as with -1, -.5 or -640x480. Messages
// use one fixed name for an option, so --output= is reported as -o. Limits are tried just outside:
// 181 degrees for --smooth, -89.001 for the elevation, 16385 pixels and an explosion of 10.5.
INSTANTIATE_TEST_SUITE_P(
    Table, UsageErrors,
    ::testing::Values(
        UsageCase{"NoFile", {}, "keine STL-Datei angegeben"},
        UsageCase{"OnlyOptions", {"-q", "-o", "x.pov"}, "keine STL-Datei angegeben"},
        UsageCase{"UnknownOption", {"-x", "a.stl"}, "unbekannte Option -x"},
        UsageCase{"SceneMissing", {"a.stl", "-o"}, "Option -o braucht den Namen der Szenendatei"},
        UsageCase{"OptionTakenForTheScene",
                  {"-o", "-q", "a.stl"},
                  "Option -o braucht den Namen der Szenendatei"},
        UsageCase{"EmptyValue",
                  {"--files-from", "", "a.stl"},
                  "Option --files-from braucht eine Datei mit Dateinamen (- für die Eingabe)"},
        UsageCase{"TwoDirectories",
                  {"a/x.stl", "b/y.stl"},
                  "die Dateien liegen in verschiedenen Verzeichnissen"},
        UsageCase{"Directory", {"stl/"}, "stl/ ist kein Dateiname"},
        UsageCase{
            "OutputEmpty", {"--output=", "a.stl"}, "Option -o braucht den Namen der Szenendatei"},
        UsageCase{"FlagWithValue", {"--quiet=yes", "a.stl"}, "Option --quiet hat keinen Wert"},
        UsageCase{"ShortFlagsDoNotCluster", {"-qo", "a.stl"}, "unbekannte Option -qo"},
        UsageCase{"LongNamePrefix", {"--out", "x", "a.stl"}, "unbekannte Option --out"},
        UsageCase{"ScaleZero",
                  {"--scale", "0", "a.stl"},
                  "Option --scale braucht eine positive Zahl, nicht 0"},
        UsageCase{"ScaleWord",
                  {"--scale=inf", "a.stl"},
                  "Option --scale braucht eine positive Zahl, nicht inf"},
        UsageCase{"ScaleMissing", {"a.stl", "--scale"}, "Option --scale braucht einen Faktor"},
        // A negative number is a wrong number like a word, not a forgotten value.
        UsageCase{"ScaleNegative",
                  {"--scale", "-1", "a.stl"},
                  "Option --scale braucht eine positive Zahl, nicht -1"},
        UsageCase{"ScaleNegativeFraction",
                  {"--scale", "-.5", "a.stl"},
                  "Option --scale braucht eine positive Zahl, nicht -.5"},
        UsageCase{"ScaleNotANumber",
                  {"--scale", "abc", "a.stl"},
                  "Option --scale braucht eine positive Zahl, nicht abc"},
        UsageCase{"ScaleBeforeAnOption",
                  {"--scale", "--z-up", "a.stl"},
                  "Option --scale braucht einen Faktor"},
        UsageCase{"SizeNegativeWord",
                  {"--preview-size", "-640x480", "a.stl"},
                  "Option --preview-size braucht eine Größe wie 1280x960, nicht -640x480"},
        // Placed by these, a part overflows the doubles or collapses into denormals.
        UsageCase{"ScaleTooLarge",
                  {"--scale", "1e308", "a.stl"},
                  "Option --scale braucht einen Faktor von 1e-269 bis 1e269, nicht 1e308"},
        UsageCase{"ScaleTooSmall",
                  {"--scale=1e-300", "a.stl"},
                  "Option --scale braucht einen Faktor von 1e-269 bis 1e269, nicht 1e-300"},
        UsageCase{
            "ViewMissing", {"a.stl", "--view"}, "Option --view braucht zwei Winkel wie 30,20"},
        UsageCase{"ViewBeforeAnOption",
                  {"--view", "--z-up", "a.stl"},
                  "Option --view braucht zwei Winkel wie 30,20"},
        UsageCase{"ViewOneAngle",
                  {"--view", "30", "a.stl"},
                  "Option --view braucht zwei Winkel wie 30,20, nicht 30"},
        UsageCase{"ViewWithABlank",
                  {"--view", "30, 20", "a.stl"},
                  "Option --view braucht zwei Winkel wie 30,20, nicht 30, 20"},
        UsageCase{"ViewThreeAngles",
                  {"--view=30,20,10", "a.stl"},
                  "Option --view braucht zwei Winkel wie 30,20, nicht 30,20,10"},
        UsageCase{"ViewNoAzimuth",
                  {"--view", ",20", "a.stl"},
                  "Option --view braucht zwei Winkel wie 30,20, nicht ,20"},
        UsageCase{"ViewInfinite",
                  {"--view=-inf,0", "a.stl"},
                  "Option --view braucht zwei Winkel wie 30,20, nicht -inf,0"},
        UsageCase{"ViewNotANumber",
                  {"--view", "0,nan", "a.stl"},
                  "Option --view braucht zwei Winkel wie 30,20, nicht 0,nan"},
        UsageCase{"ViewStraightDown",
                  {"--view", "0,90", "a.stl"},
                  "Option --view braucht eine Höhe von -89 bis 89 Grad, nicht 0,90"},
        UsageCase{"ViewJustBeyondBelow",
                  {"--view=10,-89.001", "a.stl"},
                  "Option --view braucht eine Höhe von -89 bis 89 Grad, nicht 10,-89.001"},
        UsageCase{"LookMissing",
                  {"a.stl", "--look"},
                  "Option --look braucht klassisch, studio oder zeichnung"},
        UsageCase{"LookUnknown",
                  {"--look", "Studio", "a.stl"},
                  "Option --look braucht klassisch, studio oder zeichnung, nicht Studio"},
        UsageCase{"SectionWithoutAxis",
                  {"--section", "5", "a.stl"},
                  "Option --section braucht eine Ebene wie x=10, y=0 oder z=-2.5, nicht 5"},
        UsageCase{"SectionUnknownAxis",
                  {"--section=w=5", "a.stl"},
                  "Option --section braucht eine Ebene wie x=10, y=0 oder z=-2.5, nicht w=5"},
        UsageCase{"SectionTwiceOnOneAxis",
                  {"--section", "y=1", "--section", "y=2", "a.stl"},
                  "Option --section: die Achse y ist schon geschnitten, eine Ebene je Achse"},
        UsageCase{"ExplosionBeyondTen",
                  {"--explode", "10.5", "a.stl"},
                  "Option --explode braucht einen Faktor von 0 bis 10, nicht 10.5"},
        UsageCase{"ExplosionNegative",
                  {"--explode", "-1", "a.stl"},
                  "Option --explode braucht einen Faktor von 0 bis 10, nicht -1"},
        UsageCase{"ExplosionFramesWithoutExplosion",
                  {"--turntable", "t.gif", "--explode-frames", "a.stl"},
                  "--explode-frames geht nur zusammen mit --explode und einem Faktor über 0"},
        UsageCase{"ExplosionFramesWithoutTurntable",
                  {"--explode", "1", "--explode-frames", "a.stl"},
                  "--explode-frames geht nur zusammen mit --turntable"},
        UsageCase{"EdgesBeyondHalfATurn",
                  {"--edges=200", "a.stl"},
                  "--edges braucht einen Winkel von 0 bis 180 Grad, nicht 200"},
        UsageCase{"MaterialMissing",
                  {"a.stl", "--material"},
                  "Option --material braucht ein Material wie stahl oder KÖRPER=stahl"},
        UsageCase{"MaterialUnknown",
                  {"--material", "holz", "a.stl"},
                  "Option --material: unbekanntes Material holz (bekannt: stahl, aluminium, "
                  "chrom, messing, kunststoff, gummi, glas)"},
        UsageCase{"SolidMaterialUnknown",
                  {"--material=Halter=Stahl", "a.stl"},
                  "Option --material: unbekanntes Material Stahl (bekannt: stahl, aluminium, "
                  "chrom, messing, kunststoff, gummi, glas)"},
        UsageCase{"SolidMaterialEmpty",
                  {"--material", "Halter=", "a.stl"},
                  "Option --material braucht nach = ein Material, nicht Halter="},
        UsageCase{"MaterialWithoutSolid",
                  {"--material", "=stahl", "a.stl"},
                  "Option --material braucht vor = den Namen eines Körpers, nicht =stahl"},
        UsageCase{"PreviewMissing",
                  {"a.stl", "--preview"},
                  "Option --preview braucht den Namen der PNG-Datei"},
        UsageCase{"SizeWithoutHeight",
                  {"--preview-size", "640", "a.stl"},
                  "Option --preview-size braucht eine Größe wie 1280x960, nicht 640"},
        UsageCase{"SizeNegative",
                  {"--preview-size=640x-1", "a.stl"},
                  "Option --preview-size braucht eine Größe wie 1280x960, nicht 640x-1"},
        UsageCase{"SizeBeyondTheLargest",
                  {"--preview-size=640x16385", "a.stl"},
                  "Option --preview-size: höchstens 16384 Pixel je Seite, nicht 640x16385"},
        UsageCase{"PreviewNamesADirectory",
                  {"--preview", "x.png/", "a.stl"},
                  "Option --preview braucht den Namen einer PNG-Datei, nicht x.png/"},
        UsageCase{
            "SmoothWithoutMesh2", {"--smooth", "a.stl"}, "--smooth geht nur zusammen mit --mesh2"},
        UsageCase{"SmoothAngleNotANumber",
                  {"--mesh2", "--smooth=flach", "a.stl"},
                  "--smooth braucht einen Winkel von 0 bis 180 Grad, nicht flach"},
        UsageCase{"SmoothAngleTooLarge",
                  {"--mesh2", "--smooth=181", "a.stl"},
                  "--smooth braucht einen Winkel von 0 bis 180 Grad, nicht 181"},
        UsageCase{"SmoothAngleEmpty",
                  {"--mesh2", "--smooth=", "a.stl"},
                  "--smooth braucht einen Winkel von 0 bis 180 Grad"},
        UsageCase{"SmoothAngleWithUnit",
                  {"--mesh2", "--smooth=30deg", "a.stl"},
                  "--smooth braucht einen Winkel von 0 bis 180 Grad, nicht 30deg"},
        UsageCase{"Mesh2WithAValue", {"--mesh2=1", "a.stl"}, "Option --mesh2 hat keinen Wert"},
        UsageCase{"HelpWithAValue", {"--help=x", "a.stl"}, "unbekannte Option --help"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Starts with a blank because the rows put the option's name in front. --preview is absent from
// the list on purpose: a preview alone does not make --size acceptable.
const std::string kWithoutPicture =
    " geht nur zusammen mit --render, --turntable, --thumbnails oder --sheet";
// Shared by two rows, so that a video alone and a video beside a PNG are refused in the same
// words. The PNG could be transparent, but it does not rescue the combination.
const std::string kNoVideoAlpha =
    "--transparent geht nicht mit einem MP4-Video: H.264 hat keinen Alphakanal";

// The limits of --frames are tried from outside with 1 and 3601; PictureOptions shows that 3600 is
// accepted. The turntable's format needs a real extension, so a file called just gif is refused.
// In QualityMissing the following --transparent must not be swallowed as the value. Capitals are
// accepted in the .MP4 ending but not in the quality word Hoch.
INSTANTIATE_TEST_SUITE_P(
    Pictures, UsageErrors,
    ::testing::Values(
        UsageCase{"RenderMissing",
                  {"a.stl", "--render"},
                  "Option --render braucht den Namen der PNG-Datei"},
        UsageCase{"RenderNamesADirectory",
                  {"--render", "x/", "a.stl"},
                  "Option --render braucht den Namen einer PNG-Datei, nicht x/"},
        UsageCase{"TurntableMissing",
                  {"a.stl", "--turntable"},
                  "Option --turntable braucht den Namen einer GIF- oder MP4-Datei"},
        UsageCase{"TurntableOfAnotherFormat",
                  {"--turntable", "t.avi", "a.stl"},
                  "Option --turntable braucht eine Datei mit .gif oder .mp4 am Ende, nicht t.avi"},
        UsageCase{"TurntableWithoutExtension",
                  {"--turntable=gif", "a.stl"},
                  "Option --turntable braucht eine Datei mit .gif oder .mp4 am Ende, nicht gif"},
        UsageCase{"TurntableNamesADirectory",
                  {"--turntable", "x.gif/", "a.stl"},
                  "Option --turntable braucht eine Datei mit .gif oder .mp4 am Ende, nicht x.gif/"},
        UsageCase{"FramesWithoutTurntable",
                  {"--frames", "4", "--render", "r.png", "a.stl"},
                  "--frames geht nur zusammen mit --turntable"},
        UsageCase{"FramesMissing",
                  {"a.stl", "--turntable", "t.gif", "--frames"},
                  "Option --frames braucht eine Zahl von 2 bis 3600"},
        UsageCase{"FramesTooFew",
                  {"--turntable", "t.gif", "--frames", "1", "a.stl"},
                  "Option --frames braucht eine Zahl von 2 bis 3600, nicht 1"},
        UsageCase{"FramesTooMany",
                  {"--turntable", "t.gif", "--frames=3601", "a.stl"},
                  "Option --frames braucht eine Zahl von 2 bis 3600, nicht 3601"},
        UsageCase{"FramesNegative",
                  {"--turntable", "t.gif", "--frames", "-4", "a.stl"},
                  "Option --frames braucht eine Zahl von 2 bis 3600, nicht -4"},
        UsageCase{"FramesNotANumber",
                  {"--turntable", "t.gif", "--frames", "4.5", "a.stl"},
                  "Option --frames braucht eine Zahl von 2 bis 3600, nicht 4.5"},
        UsageCase{"ThumbnailsMissing",
                  {"a.stl", "--thumbnails"},
                  "Option --thumbnails braucht ein Verzeichnis"},
        UsageCase{"SizeWithoutPicture", {"--size", "64x48", "a.stl"}, "--size" + kWithoutPicture},
        // The preview keeps its own size.
        UsageCase{"SizeWithThePreviewAlone",
                  {"--preview", "p.png", "--size", "64x48", "a.stl"},
                  "--size" + kWithoutPicture},
        UsageCase{
            "QualityWithoutPicture", {"--quality", "hoch", "a.stl"}, "--quality" + kWithoutPicture},
        UsageCase{"TransparentWithoutPicture",
                  {"--transparent", "a.stl"},
                  "--transparent" + kWithoutPicture},
        UsageCase{"SizeWithoutHeight",
                  {"--render", "r.png", "--size", "64", "a.stl"},
                  "Option --size braucht eine Größe wie 1280x960, nicht 64"},
        UsageCase{"SizeBeyondTheLargest",
                  {"--render", "r.png", "--size=16385x10", "a.stl"},
                  "Option --size: höchstens 16384 Pixel je Seite, nicht 16385x10"},
        UsageCase{"SizeMissing",
                  {"--render", "r.png", "a.stl", "--size"},
                  "Option --size braucht eine Größe wie 1280x960"},
        UsageCase{"QualityUnknown",
                  {"--render", "r.png", "--quality", "mittel", "a.stl"},
                  "Option --quality braucht entwurf, normal oder hoch, nicht mittel"},
        UsageCase{"QualityInCapitals",
                  {"--render", "r.png", "--quality=Hoch", "a.stl"},
                  "Option --quality braucht entwurf, normal oder hoch, nicht Hoch"},
        UsageCase{"QualityMissing",
                  {"--render", "r.png", "--quality", "--transparent", "a.stl"},
                  "Option --quality braucht entwurf, normal oder hoch"},
        UsageCase{"TransparentWithAValue",
                  {"--render", "r.png", "--transparent=ja", "a.stl"},
                  "Option --transparent hat keinen Wert"},
        UsageCase{
            "TransparentVideo", {"--turntable", "t.mp4", "--transparent", "a.stl"}, kNoVideoAlpha},
        UsageCase{"TransparentVideoBesideARender",
                  {"--render", "r.png", "--transparent", "--turntable", "t.MP4", "a.stl"},
                  kNoVideoAlpha}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace tesslar::cli

namespace tesslar::cli {
namespace {

// What a run keeps for the pictures and notes after it: the extents and the faster
// copies of large includes cost a plain run dearly, so they are asked for only where
// something uses them.
TEST(RunSettingsOf, KeepOnlyWhatThePicturesAndNotesUse) {
  // The three flags are the expected collectExtents, pictureIncludes and keepTriangles, in that
  // order.
  struct Case {
    std::vector<std::string> options;
    bool extents;
    bool copies;
    bool triangles;
  };
  // Most rows carry -q, because without it a run with the fixed camera needs the extents for its
  // check and would hide what the other option asks for. With it, a render needs only the copies,
  // a preview, turntable or thumbnails need the extents too, and the sheet needs the triangles as
  // well.
  for (const Case& row : std::vector<Case>{
           {{"-q"}, false, false, false},
           {{"-q", "--fit-camera"}, false, false, false},
           {{}, true, false, false},  // the fixed camera's check
           {{"--fit-camera"}, false, false, false},
           {{"-q", "--mesh2"}, false, false, false},
           {{"-q", "--render", "r.png"}, false, true, false},
           {{"-q", "--preview", "p.png"}, true, true, false},
           {{"-q", "--turntable", "t.gif"}, true, true, false},
           {{"-q", "--thumbnails", "bilder"}, true, true, false},
           {{"-q", "--sheet", "s.png"}, true, true, true},
       }) {
    // The row is constant, so its options are copied before the input file is added. Without an
    // input the parser would refuse the list.
    std::vector<std::string> arguments = row.options;
    arguments.push_back(kAbsoluteFile);
    const Command command = ParseCommandLine(arguments);
    const auto* request = std::get_if<RunRequest>(&command);
    ASSERT_NE(request, nullptr) << arguments.front();
    const RunSettings settings = RunSettingsOf(*request);
    // Shows the argument just before the input file, for example r.png for the render row. The row
    // without options has only the file, and size() - 2 would wrap round to a huge index there,
    // hence the test of the size.
    SCOPED_TRACE(arguments.size() > 1 ? arguments[arguments.size() - 2] : "plain");
    EXPECT_EQ(settings.collectExtents, row.extents);
    EXPECT_EQ(settings.pictureIncludes, row.copies);
    EXPECT_EQ(settings.keepTriangles, row.triangles);
    // The check is expected only for a run that is neither quiet nor uses the fitted camera. Here
    // that is just the row without options, so empty() stands for the condition; a new row with
    // neither option would need an expected value of its own.
    EXPECT_EQ(ChecksFixedCamera(*request), row.options.empty());
  }
}

}  // namespace
}  // namespace tesslar::cli
