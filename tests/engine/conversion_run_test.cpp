/*
 * Runs whole conversions on real files in a temporary directory and compares what they leave: the
 * scene, the include files, the outcome and the calls made to the observer. A run first asks the
 * observer for the scene's path, then takes the inputs in order, writes their includes and numbers
 * the meshes; the scene gathers them. Entry and Assembly rebuild the scene's text for comparison.
 * The observer's calls pile up over the runs of one test, so tests that look at a later run's
 * calls clear them first. The last tests let two runs compete for a directory or a scene.
 */
#include "tesslar/conversion_run.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine_test_support.h"
#include "tesslar/build_info.h"
#include "tesslar/preview.h"

namespace tesslar {
namespace {

using testing::Crlf;
using testing::ReadFile;
using testing::WriteFile;
namespace fs = std::filesystem;

// The three corners do not lie on one line, so this counts as a triangle. Its five lines, without
// a solid line around them, also serve as a file that has no solid.
const std::string kFacet =
    "outer loop\r\nvertex 1 2 3\r\nvertex 4 5 6\r\nvertex 7 8 0\r\nendloop\r\n";
// Seven lines and one triangle; the row and triangle counts expected below are added up from
// these.
const std::string kOneSolid = "solid a\r\n" + kFacet + "endsolid a\r\n";

// Unless a test sets observer.scenePath, the run writes scene.pov in dir, which is where Scene()
// looks.
class Run : public ::testing::Test, protected testing::RunFixture {
 protected:
  // Reads the file anew at each call, so a text needed after a further run must be kept in a
  // variable before it.
  std::string Scene() const { return ReadFile(dir / "scene.pov"); }
  // The scene without its 33 head lines.
  std::string SceneBody() const { return std::string(testing::AfterHeadLines(Scene(), 33)); }
  // One solid's part of the assembly, compared byte for byte, blanks at line ends included. Its
  // lines end in a bare newline until Assembly turns the whole into CRLF, so it is not compared on
  // its own.
  static std::string Entry(const std::string& identifier, const std::string& includePath) {
    return "    object { // " + identifier + "\n      // is File " + includePath + "\n      " +
           identifier +
           "\n      // to access every single Part \n"
           "      texture { pigment { color Red } }\n    }\n";
  }
  // With no entries this is the scene's body when nothing was converted.
  static std::string Assembly(const std::string& entries) {
    return Crlf("object {// Assembly\n  union { // to take control of assembly\n" + entries +
                "  } // close union\n  // sample transaltion of assembly \n"
                "  translate <0, 0, 0>\n} // close object\n\n");
  }
};

TEST_F(Run, ExampleGivesGoldenSceneAndIncludeFile) {
  WriteFile(dir / "part.stl", testing::GoldenFile("part.stl", ""));
  observer.scenePath = dir / "scene";  // ".pov" is added

  const RunOutcome outcome = Execute({"part.stl"});

  EXPECT_EQ(Scene(), testing::GoldenFile("scene.pov", dir.path()));
  EXPECT_EQ(ReadFile(dir / "part.inc"), testing::GoldenFile("part.inc", dir.path()));
  EXPECT_EQ(outcome.status, RunOutcome::Status::Completed);
  EXPECT_EQ(outcome.converted, 1);
  EXPECT_EQ(outcome.scenePath, dir / "scene.pov");
  EXPECT_EQ(outcome.trianglesWritten, 1);

  ASSERT_GE(observer.calls.size(), 3u);
  // The path is asked for before the first input is touched, with the directory, a suggested name
  // and the file filter.
  EXPECT_EQ(observer.calls[0],
            "ask " + dir.path() + " | tesslar_main.pov | POV Scenes (*.pov)|*.pov");
  EXPECT_EQ(observer.calls[1], "input part.stl");
  EXPECT_EQ(observer.calls[2], "output part.inc");
  EXPECT_EQ(observer.calls.size(), 3u + 4);  // and the counts, once
  // The exact listing also shows that no temporary or lock file stays behind.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"part.inc", "part.stl", "scene.pov"}));
}

TEST_F(Run, CancelWritesNothingAndAsksNothingElse) {
  WriteFile(dir / "a.stl", kOneSolid);
  // An empty path is the observer's answer for a cancelled choice. The one call expected below is
  // the question itself.
  observer.scenePath = "";
  EXPECT_EQ(Execute({"a.stl"}).status, RunOutcome::Status::Cancelled);
  EXPECT_EQ(observer.calls.size(), 1u);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.stl"});
}

TEST_F(Run, ScenePathGetsPovUnlessItEndsInExactlyPov) {
  fs::create_directory(dir / "my.dir");
  // The ending is compared with case and is added whole, never completed: "scene." becomes
  // "scene..pov". The dot in "my.dir" belongs to the directory and does not count as an ending.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"scene.pov", "scene.pov"},           {"scene", "scene.pov"},
      {"scene.POV", "scene.POV.pov"},       {"scene.", "scene..pov"},
      {"my.dir/scene", "my.dir/scene.pov"},
  };
  for (const auto& [chosen, used] : cases) {
    observer.scenePath = dir / chosen;
    Execute({});
    ASSERT_TRUE(fs::exists(dir / used)) << chosen;
    // The head must name the path that was used, not the one that was chosen.
    EXPECT_NE(ReadFile(dir / used).find("// File: " + (dir / used) + "\r\n"), std::string::npos);
    // The first two cases both give scene.pov; left in place, the first one's file would let the
    // second pass without a write.
    fs::remove(dir / used);
  }
}

TEST_F(Run, NoNamesAndOnlyMissingNamesGiveTheEmptyAssembly) {
  Execute({});
  const std::string empty = Scene();
  EXPECT_EQ(SceneBody(), Assembly(""));

  observer.calls.clear();
  Execute({"x.stl", "y.stl"});
  // The whole scene is compared, head included: missing names leave no trace in it and are told to
  // the observer alone.
  EXPECT_EQ(Scene(), empty);
  EXPECT_EQ(observer.CallsStartingWith("info"),
            (std::vector<std::string>{"info Datei " + (dir / "x.stl") + " existiert nicht",
                                      "info Datei " + (dir / "y.stl") + " existiert nicht"}));
}

// A number is taken by a file that yields triangles, even outside a solid. Here a.stl takes 1, the
// missing file none, b.stl 2 and d.stl 3, so the scene jumps from SW_Mesh_1 to SW_Mesh_3.
TEST_F(Run, MeshNumbersSkipMissingFilesButNotFilesWithoutSolid) {
  WriteFile(dir / "a.stl", kOneSolid);
  WriteFile(dir / "b.stl", kFacet);
  WriteFile(dir / "d.stl", kOneSolid);
  const RunOutcome outcome = Execute({"a.stl", "missing.stl", "b.stl", "d.stl"});

  EXPECT_EQ(SceneBody(),
            Crlf("#include \"a.inc\"\n#include \"d.inc\"\n") +
                Assembly(Entry("SW_Mesh_1", dir / "a.inc") + Entry("SW_Mesh_3", dir / "d.inc")));
  EXPECT_NE(ReadFile(dir / "d.inc").find("#declare SW_Mesh_3 = mesh {"), std::string::npos);
  // b.stl has a triangle but no solid line: its include is written and it counts as converted, yet
  // the scene neither includes it nor has an entry for it.
  EXPECT_TRUE(fs::exists(dir / "b.inc"));
  EXPECT_EQ(outcome.converted, 3);
  EXPECT_EQ(outcome.skipped, 1);
  EXPECT_EQ(outcome.trianglesWritten, 3);  // of all files together
  // Counters run on: 7 + 5 + 7 lines.
  EXPECT_EQ(observer.CallsStartingWith("rows").back(), "rows 19");
}

TEST_F(Run, FilesWithoutATriangleAreNotConvertedAndTakeNoMeshNumber) {
  WriteFile(dir / "empty.stl", "solid e\r\nendsolid e\r\n");
  // The length is given because the bytes hold zeros; without it the string would end at the first
  // of them, after 8 of the 16 bytes.
  WriteFile(dir / "image.stl", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
  // These corners lie on one line, so the facet has no area and is no triangle.
  WriteFile(dir / "flat.stl",
            "solid f\r\nouter loop\r\nvertex 1 1 1\r\nvertex 2 2 2\r\nvertex 3 3 3\r\nendloop\r\n"
            "endsolid f\r\n");
  WriteFile(dir / "a.stl", kOneSolid);
  const RunOutcome outcome = Execute({"empty.stl", "image.stl", "flat.stl", "a.stl"});
  // a.stl comes fourth and is still SW_Mesh_1: the three files before it used up no number.
  EXPECT_EQ(SceneBody(),
            Crlf("#include \"a.inc\"\n") + Assembly(Entry("SW_Mesh_1", dir / "a.inc")));
  EXPECT_FALSE(fs::exists(dir / "empty.inc"));
  EXPECT_FALSE(fs::exists(dir / "image.inc"));
  EXPECT_FALSE(fs::exists(dir / "flat.inc"));
  EXPECT_EQ(outcome.converted, 1);
  EXPECT_EQ(outcome.skipped, 3);

  // Nothing converted: the converter's scene stays as it was.
  const std::string scene = Scene();
  RunSettings converter;
  // By default a run that converts nothing still writes the empty assembly. With this off it
  // leaves the scene alone, so the one that includes a.inc has to survive.
  converter.sceneWithoutConvertedFile = false;
  const RunOutcome none = Execute({"empty.stl", "image.stl"}, converter);
  EXPECT_EQ(none.converted, 0);
  EXPECT_EQ(Scene(), scene);
}

// Further solids of a file keep the file's mesh number and add their place in it, so the second is
// SW_Mesh_1_2. Both entries name the same include, which the scene reads once.
TEST_F(Run, SecondSolidOfAFileHasItsOwnNameAndNoSecondInclude) {
  WriteFile(dir / "two.stl", kOneSolid + kOneSolid);
  Execute({"two.stl"});
  EXPECT_EQ(SceneBody(),
            Crlf("#include \"two.inc\"\n") + Assembly(Entry("SW_Mesh_1", dir / "two.inc") +
                                                      Entry("SW_Mesh_1_2", dir / "two.inc")));
}

TEST_F(Run, AssemblyOfManySolidsIsSpooledAndWrittenTheSame) {
  // Some megabytes of assembly text: more than the scene keeps in memory.
  const int solids = 30000;
  std::string stl;
  for (int i = 0; i < solids; ++i) stl += "solid s\r\n" + kFacet + "endsolid s\r\n";
  WriteFile(dir / "many.stl", stl);
  std::string entries = Entry("SW_Mesh_1", dir / "many.inc");
  // The first solid has no suffix, so the count starts at 2.
  for (int k = 2; k <= solids; ++k)
    entries += Entry("SW_Mesh_1_" + std::to_string(k), dir / "many.inc");

  ASSERT_EQ(Execute({"many.stl"}).status, RunOutcome::Status::Completed);
  // Compared as a whole, not printed: megabytes of text.
  EXPECT_TRUE(SceneBody() == Crlf("#include \"many.inc\"\n") + Assembly(entries));
  // The file that the assembly was spooled to must not be left in the directory.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"many.inc", "many.stl", "scene.pov"}));
}

// Both names lead to part.inc, and writing it twice would lose the first file's mesh. The first
// name wins, and the skipped one takes no mesh number, so z.stl is SW_Mesh_2.
TEST_F(Run, LaterNameWithTheSameIncludeFileIsSkipped) {
  WriteFile(dir / "part.stl", kOneSolid);
  // On Windows the two names are one file: its content is then this one.
  WriteFile(dir / "part.STL", "solid other\r\n" + kFacet + "endsolid other\r\n");
  WriteFile(dir / "z.stl", kOneSolid);
  const RunOutcome outcome = Execute({"part.stl", "part.STL", "z.stl"});

  EXPECT_EQ(observer.CallsStartingWith("info"),
            std::vector<std::string>{"info Datei " + (dir / "part.STL") +
                                     " übersprungen: " + (dir / "part.inc") +
                                     " wurde in diesem Lauf schon geschrieben"});
  EXPECT_EQ(ReadFile(dir / "part.inc").find("other"), std::string::npos);
  // The blank after the name keeps longer identifiers such as SW_Mesh_20 or SW_Mesh_2_2 from
  // matching.
  EXPECT_NE(ReadFile(dir / "z.inc").find("SW_Mesh_2 "), std::string::npos);
  EXPECT_EQ(outcome.skipped, 1);
}

// An input that already ends in .inc would be overwritten by its own include, so it is skipped
// with a message and its bytes stay.
TEST_F(Run, NameWhoseIncludeFileIsItselfIsLeftAlone) {
  WriteFile(dir / "x.inc", "solid x\r\n");
#ifdef _WIN32
  // File names are compared without case: "X.INC" gives "X.inc", which is x.inc itself.
  const std::string otherName = "X.INC";
#else
  // The link's include would be link.inc, the very name it is read by, and it leads to x.inc as
  // well.
  const std::string otherName = "link.inc";
  fs::create_symlink(dir / "x.inc", dir / otherName);
#endif
  Execute({"x.inc", otherName});
  EXPECT_EQ(ReadFile(dir / "x.inc"), "solid x\r\n");
#ifndef _WIN32
  // Reading through the link would not show it replaced by a plain file with the same bytes, so
  // the link itself is looked at.
  EXPECT_TRUE(fs::is_symlink(dir / otherName));
#endif
  EXPECT_EQ(observer.CallsStartingWith("info"),
            (std::vector<std::string>{
                "info Datei " + (dir / "x.inc") +
                    " übersprungen: die Ausgabedatei wäre die Eingabedatei selbst",
                "info Datei " + (dir / otherName) +
                    " übersprungen: die Ausgabedatei wäre die Eingabedatei selbst"}));
}

// Writing the scene would destroy an input, so unlike a single bad input this fails the whole run.
// The two calls are the question and the warning: no input was announced yet.
TEST_F(Run, SceneThatIsASelectedFileStopsTheRunBeforeAnyWrite) {
  WriteFile(dir / "a.stl", kOneSolid);
  WriteFile(dir / "scene.pov", kOneSolid);
  const RunOutcome outcome = Execute({"a.stl", "scene.pov"});
  EXPECT_EQ(outcome.status, RunOutcome::Status::Failed);
  EXPECT_EQ(observer.calls.back(), "warning Die Szenendatei " + (dir / "scene.pov") +
                                       " ist eine der ausgewählten Dateien");
  EXPECT_EQ(observer.calls.size(), 2u);
  EXPECT_EQ(ReadFile(dir / "scene.pov"), kOneSolid);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.stl", "scene.pov"}));
}

// The scene's head holds its own path in a // comment. A line break in the path would end that
// comment, and POV-Ray would read the rest as scene code.
TEST_F(Run, ScenePathThatWouldBreakItsCommentLineStopsTheRunBeforeAnyWrite) {
  WriteFile(dir / "a.stl", kOneSolid);
  for (const std::string name : {"line\nbreak.pov", "tab\there.pov", "cr\r.pov"}) {
    observer.calls.clear();
    observer.scenePath = dir / name;
    EXPECT_EQ(Execute({"a.stl"}).status, RunOutcome::Status::Failed);
    EXPECT_EQ(observer.calls.back(), "warning Die Szenendatei " + (dir / name) +
                                         " kann nicht geschrieben werden: ihr Pfad enthält einen "
                                         "Zeilenumbruch oder ein anderes Steuerzeichen, das "
                                         "POV-Ray nicht lesen kann");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.stl"});
  }
}

#ifndef _WIN32  // Windows file names hold neither quotes nor line ends.
// A quotation mark would close the string of the #include line too early, and a line break would
// split it. This concerns one file, so that file is skipped and the others go on, unlike a bad
// scene path.
TEST_F(Run, IncludeNameThatWouldBreakTheSceneIsRefusedAndTheRunGoesOn) {
  const std::vector<std::string> names = {"say\"cheese\".stl", "new\nline.stl", "z.stl"};
  for (const std::string& name : names) WriteFile(dir / name, kOneSolid);
  const RunOutcome outcome = Execute(names);

  EXPECT_EQ(outcome.status, RunOutcome::Status::Completed);
  EXPECT_EQ(outcome.converted, 1);
  EXPECT_EQ(outcome.skipped, 2);
  const std::vector<std::string> refusals = observer.CallsStartingWith("info");
  ASSERT_EQ(refusals.size(), 2u);
  EXPECT_EQ(refusals[0], "info Datei " + (dir / names[0]) +
                             " übersprungen: der Pfad von say\"cheese\".inc enthält ein "
                             "Anführungszeichen, einen Zeilenumbruch oder ein anderes "
                             "Steuerzeichen, das POV-Ray in der Szene nicht lesen kann");
  EXPECT_FALSE(fs::exists(dir / "say\"cheese\".inc"));
  EXPECT_FALSE(fs::exists(dir / "new\nline.inc"));
  // The two refused files took no mesh number, so z.stl is SW_Mesh_1.
  EXPECT_EQ(SceneBody(),
            Crlf("#include \"z.inc\"\n") + Assembly(Entry("SW_Mesh_1", dir / "z.inc")));
}
#endif

TEST_F(Run, NonAsciiIncludeNamesAreSpeltInAsciiAndToldOnce) {
  // The ASCII name keeps its include whatever comes first; a file that gives no include
  // is not told of.
  for (const char* name : {"Gehäuse.stl", "Gehaeuse.stl", "Träger.stl"}) {
    WriteFile(dir / name, kOneSolid);
  }
  const RunOutcome outcome = Execute({"Gehäuse.stl", "Gehaeuse.stl", "Öse.stl", "Träger.stl"});

  EXPECT_EQ(outcome.converted, 3);
  EXPECT_EQ(outcome.faulty, 0);
  // Gehäuse.stl comes first, but Gehaeuse.inc belongs to Gehaeuse.stl, so it has to take the
  // suffix _2. The missing Öse.stl is given a name here too, yet it is left out of the message
  // about renamed files.
  EXPECT_EQ(observer.CallsStartingWith("output"),
            (std::vector<std::string>{"output Gehaeuse_2.inc", "output Gehaeuse.inc",
                                      "output Oese.inc", "output Traeger.inc"}));
  EXPECT_EQ(observer.Messages(),
            (std::vector<std::string>{
                "info Datei " + (dir / "Öse.stl") + " existiert nicht",
                "info Include-Dateien umbenannt, da POV-Ray 3.7 nur Namen aus ASCII-Zeichen "
                "öffnen kann: Gehäuse.inc → Gehaeuse_2.inc, Träger.inc → Traeger.inc"}));
  EXPECT_EQ(dir.Entries(),
            (std::vector<std::string>{"Gehaeuse.inc", "Gehaeuse.stl", "Gehaeuse_2.inc",
                                      "Gehäuse.stl", "Traeger.inc", "Träger.stl", "scene.pov"}));
  // The include's head names the file as written, and so does the scene.
  EXPECT_NE(
      ReadFile(dir / "Gehaeuse_2.inc").find("\r\n// File: " + (dir / "Gehaeuse_2.inc") + "\r\n"),
      std::string::npos);
  // Träger.stl is the fourth name but mesh 3, since the missing Öse.stl takes no number.
  EXPECT_EQ(SceneBody(), Crlf("#include \"Gehaeuse_2.inc\"\n#include \"Gehaeuse.inc\"\n"
                              "#include \"Traeger.inc\"\n") +
                             Assembly(Entry("SW_Mesh_1", dir / "Gehaeuse_2.inc") +
                                      Entry("SW_Mesh_2", dir / "Gehaeuse.inc") +
                                      Entry("SW_Mesh_3", dir / "Traeger.inc")));
}

TEST_F(Run, ManyNamesSpeltInAsciiAreToldInOneLine) {
  std::vector<std::string> names;
  for (int i = 1; i <= 7; ++i) {
    names.push_back("Teil ä" + std::to_string(i) + ".stl");
    WriteFile(dir / names.back(), kOneSolid);
  }
  Execute(names);
  // The message spells out five names and counts the rest: 7 - 5 = 2. The blank in the names is
  // ASCII and stays.
  EXPECT_EQ(observer.Messages(),
            std::vector<std::string>{
                "info Include-Dateien umbenannt, da POV-Ray 3.7 nur Namen aus ASCII-Zeichen "
                "öffnen kann: Teil ä1.inc → Teil ae1.inc, Teil ä2.inc → Teil ae2.inc, "
                "Teil ä3.inc → Teil ae3.inc, Teil ä4.inc → Teil ae4.inc, "
                "Teil ä5.inc → Teil ae5.inc und 2 weitere"});
}

// Where the scene lies elsewhere, its include lines name the way from its directory,
// which POV-Ray takes from its working directory.
TEST_F(Run, SceneElsewhereIncludesByTheWayFromItsDirectory) {
  struct RouteCase {
    std::string parts;  // below dir, "" for dir itself
    std::string scene;  // the scene's directory below dir
    std::string line;
  };
  // From scenes/deep two steps up lead back to dir, hence "../../a.inc"; "scenes/.." is dir
  // itself, so no step is left.
  std::vector<RouteCase> cases = {
      {"", "", "a.inc"},
      {"", "scenes", "../a.inc"},
      {"", "scenes/deep", "../../a.inc"},
      {"", "scenes/..", "a.inc"},
      {"parts", "", "parts/a.inc"},
      {"parts/sub", "scenes/deep", "../../parts/sub/a.inc"},
  };
  fs::create_directories(dir / "scenes/deep");
  fs::create_directories(dir / "parts/sub");
#ifndef _WIN32
  // ".." leads up from where a link leads; a link to the parts is kept as it is spelt.
  fs::create_directory_symlink(dir / "scenes/deep", dir / "deep-link");
  fs::create_directory_symlink(dir.path(), dir / "self-link");
  fs::create_directory_symlink(dir / "parts/sub", dir / "parts-link");
  // The link leads to scenes/deep, so the way up takes two steps. Counted by the spelling alone it
  // would be one, and "../a.inc" would be looked for in scenes.
  cases.push_back({"", "deep-link", "../../a.inc"});
  cases.push_back({"", "self-link", "a.inc"});
  // The way down may keep the link's name, as it leads to the right file; it is not resolved to
  // parts/sub.
  cases.push_back({"parts-link", "scenes", "../parts-link/a.inc"});
#endif
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.parts + " | " + c.scene);
    const std::string parts = c.parts.empty() ? dir.path() : dir / c.parts;
    const std::string sceneDirectory = c.scene.empty() ? dir.path() : dir / c.scene;
    WriteFile(JoinPath(parts, "a.stl"), kOneSolid);
    observer.scenePath = JoinPath(sceneDirectory, "s.pov");
    observer.calls.clear();
    RunSettings recorded;
    recorded.collectExtents = true;  // the record the preview needs
    // Calls ConversionRun itself because the inputs lie in a directory other than dir.
    const RunOutcome outcome =
        ConversionRun(test.environment, recorded).Execute(parts, {"a.stl"}, observer);

    const std::string scene = ReadFile(observer.scenePath);
    EXPECT_NE(scene.find("\r\n#include \"" + c.line + "\"\r\n"), std::string::npos);
    // The expected line is also tried on the file system from the scene's directory, so a wrong
    // entry in the table would be noticed.
    EXPECT_TRUE(fs::is_regular_file(fs::path(sceneDirectory) / c.line));
    EXPECT_EQ(observer.Messages(), std::vector<std::string>{});
    EXPECT_EQ(outcome.faulty, 0);
    // Written again from its record, as the window's preview takes its camera over.
    WriteSceneFile(observer.scenePath, outcome.scene, SceneOptions{}, test.environment);
    // The second writing replaced the file, so this compares it with the text read before: the
    // record must hold the same way to the includes.
    EXPECT_EQ(ReadFile(observer.scenePath), scene);
#ifndef _WIN32
    // The preview reaches the includes through its link, by their names alone.
    const PreviewScene preview(outcome.scene, SceneOptions{}, 64, 48, test.environment);
    EXPECT_NE(ReadFile(preview.ScenePath()).find("#include \"a.inc\""), std::string::npos);
#endif
  }
}

// No spelling of the way avoids a directory's name: the scene names the files alone,
// as it would beside them, and the run warns once.
TEST_F(Run, WayThatPovRayCannotReadIsWarnedOfAndTheNamesStandAlone) {
  struct UnreadableCase {
    std::string parts;
    std::string why;
  };
  // Each case pairs a directory name with the reason expected in the message; the way from the
  // scene to the includes consists of that name alone.
  std::vector<UnreadableCase> cases = {{"Gehäuse", "andere als ASCII-Zeichen"}};
#ifndef _WIN32
  cases.push_back({"say \"x\"", "ein Anführungszeichen"});
#endif
  for (const UnreadableCase& c : cases) {
    SCOPED_TRACE(c.parts);
    const std::string parts = dir / c.parts;
    fs::create_directory(parts);
    WriteFile(JoinPath(parts, "a.stl"), kOneSolid);
    WriteFile(JoinPath(parts, "b.stl"), kOneSolid);
    observer.calls.clear();
    const RunOutcome outcome =
        ConversionRun(test.environment).Execute(parts, {"a.stl", "b.stl"}, observer);

    EXPECT_EQ(observer.Messages(),
              std::vector<std::string>{
                  "warning Szene " + (dir / "scene.pov") + ": POV-Ray 3.7 kann den Pfad " +
                  c.parts + " zu den Include-Dateien nicht öffnen, da er " + c.why +
                  " enthält; die Szene nennt die Dateien daher ohne Verzeichnis und lässt sich "
                  "nur rendern, wenn sie in " +
                  parts + " liegt"});
    // Both files count as faulty, though a single warning speaks for the two.
    EXPECT_EQ(outcome.faulty, 2);
    EXPECT_NE(Scene().find("\r\n#include \"a.inc\"\r\n#include \"b.inc\"\r\n"), std::string::npos);
  }
}

TEST_F(Run, UnreadableInputIsSkippedAndTheRunGoesOn) {
  // A directory with an input's name exists but cannot be read as a file.
  fs::create_directory(dir / "folder.stl");
  WriteFile(dir / "a.stl", kOneSolid);
  const RunOutcome outcome = Execute({"folder.stl", "a.stl"});
  const auto warnings = observer.CallsStartingWith("warning");
  ASSERT_EQ(warnings.size(), 1u);
  // Only the start is compared, since the system's own reason follows the colon and differs
  // between platforms.
  EXPECT_EQ(warnings[0].rfind(
                "warning Datei " + (dir / "folder.stl") + " kann nicht gelesen werden: ", 0),
            0u);
  // The unreadable input used up no mesh number: a.stl is SW_Mesh_1.
  EXPECT_NE(ReadFile(dir / "a.inc").find("SW_Mesh_1 "), std::string::npos);
  EXPECT_EQ(outcome.status, RunOutcome::Status::Completed);
  EXPECT_EQ(outcome.skipped, 1);
}

#ifndef _WIN32  // FIFOs and devices in a directory are a POSIX matter
// Opening a FIFO to read normally waits for a writer, and the two devices never come to an end, so
// a run that just opened and read them would hang. They must be told apart by their kind.
TEST_F(Run, FifoAndDevicesAreRefusedWithoutBlockingAndTheRunGoesOn) {
  ASSERT_EQ(mkfifo((dir / "fifo.stl").c_str(), 0644), 0);
  // The links lead to devices, so the check has to look at what a link leads to, not at the link.
  fs::create_symlink("/dev/zero", dir / "zero.stl");
  fs::create_symlink("/dev/urandom", dir / "random.stl");
  WriteFile(dir / "a.stl", kOneSolid);
  const RunOutcome outcome = Execute({"fifo.stl", "zero.stl", "random.stl", "a.stl"});

  std::vector<std::string> expected;
  for (const char* name : {"fifo.stl", "zero.stl", "random.stl"}) {
    expected.push_back("warning Datei " + (dir / name) + " ist keine gewöhnliche Datei");
  }
  EXPECT_EQ(observer.CallsStartingWith("warning"), expected);
  EXPECT_EQ(outcome.status, RunOutcome::Status::Completed);
  EXPECT_EQ(outcome.skipped, 3);
  EXPECT_NE(ReadFile(dir / "a.inc").find("SW_Mesh_1 "), std::string::npos);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.inc", "a.stl", "fifo.stl", "random.stl",
                                                     "scene.pov", "zero.stl"}));
  // A FIFO put in a file's place after the check: opening it must not wait either.
  EXPECT_THROW(DiskFileSystem::Instance().OpenForReading(dir / "fifo.stl"), InputOpenError);
}
#endif

// The separator is put between directory and name without a look at how the directory ends, and
// the doubled path appears the same in the include's head and in the scene.
TEST_F(Run, DirectoryEndingInSeparatorGivesDoubleSeparators) {
  WriteFile(dir / "a.stl", kOneSolid);
  ConversionRun(test.environment).Execute(dir.path() + kPathSeparator, {"a.stl"}, observer);
  const std::string includePath = dir.path() + kPathSeparator + kPathSeparator + "a.inc";
  EXPECT_NE(ReadFile(dir / "a.inc").find("// File: " + includePath + "\r\n"), std::string::npos);
  EXPECT_NE(Scene().find("      // is File " + includePath + "\r\n"), std::string::npos);
}

#ifndef _WIN32  // there, a whole path is limited to 260 characters
TEST_F(Run, NamesOfTheLongestLegalLengthConvert) {
  // 255 bytes, the longest name most file systems allow; temporary names must not grow
  // with it.
  const std::string stem(251, 'p');
  WriteFile(dir / (stem + ".stl"), kOneSolid);
  // Both ways of making temporary files are tried, because the default may never need a name for
  // them.
  for (const auto temporaries :
       {DiskFileSystem::Temporaries::AnonymousWherePossible, DiskFileSystem::Temporaries::Named}) {
    DiskFileSystem files(temporaries);
    RunEnvironment environment{files, test.clock};
    observer.calls.clear();
    EXPECT_EQ(Execute({stem + ".stl"}, {}, &environment).status, RunOutcome::Status::Completed);
    EXPECT_EQ(observer.CallsStartingWith("warning"), std::vector<std::string>{});
    EXPECT_NE(ReadFile(dir / (stem + ".inc")).find("SW_Mesh_1 "), std::string::npos);
    // Removed so that the second pass cannot succeed on the first one's include.
    fs::remove(dir / (stem + ".inc"));
  }
}
#endif

// The include's name is what stands before the dot plus "inc"; with no dot nothing of "noext" is
// kept, and the file is plain ".inc".
TEST_F(Run, NameWithoutDotWritesDotInc) {
  WriteFile(dir / "noext", kOneSolid);
  Execute({"noext"});
  EXPECT_TRUE(fs::exists(dir / ".inc"));
  EXPECT_NE(Scene().find("#include \".inc\"\r\n"), std::string::npos);
}

TEST_F(Run, ColorsAndNamesOptionsReachEveryFileOfTheRun) {
  // Nine solids in two files: the palette of eight starts again with the ninth, and a
  // name met in both files is declared twice, the second time with a suffix.
  std::string eight;
  // Eight solids of one name use up the palette and the suffixes up to Halter_8. b.stl then holds
  // the ninth solid, Red again, and c.stl the tenth, with the second colour.
  for (int i = 0; i < 8; ++i) eight += "solid Halter\r\n" + kFacet + "endsolid\r\n";
  WriteFile(dir / "a.stl", eight);
  WriteFile(dir / "b.stl", kOneSolid);
  WriteFile(dir / "c.stl", kOneSolid);
  RunSettings settings;
  settings.output.colors = true;
  settings.output.names = true;
  Execute({"a.stl", "b.stl", "c.stl"}, settings);

  std::vector<std::string> pigments;
  for (std::size_t at = 0; (at = Scene().find("texture { pigment { ", at)) != std::string::npos;) {
    // 20 is the length of the text searched for, so at now points to the pigment itself, which
    // ends before the next " } }".
    at += 20;
    pigments.push_back(Scene().substr(at, Scene().find(" } }", at) - at));
  }
  EXPECT_EQ(pigments, (std::vector<std::string>{
                          "color Red", "color rgb <0, 0.55, 0>", "color rgb <1, 0.55, 0>",
                          "color rgb <0.6, 0, 0.6>", "color rgb <0.85, 0.75, 0>",
                          "color rgb <0.45, 0.25, 0.1>", "color rgb <0.3, 0.3, 0.3>",
                          "color rgb <0.5, 0.55, 0>", "color Red", "color rgb <0, 0.55, 0>"}));
  EXPECT_NE(ReadFile(dir / "a.inc").find("#declare Halter_8 = SW_Mesh_1_8;\r\n"),
            std::string::npos);
  // The solid "a" is declared as A. Names are kept for the whole run, so the same solid in c.stl
  // becomes A_2.
  EXPECT_NE(ReadFile(dir / "b.inc").find("#declare A = SW_Mesh_2;\r\n"), std::string::npos);
  EXPECT_NE(ReadFile(dir / "c.inc").find("#declare A_2 = SW_Mesh_3;\r\n"), std::string::npos);
}

TEST_F(Run, ColoursStayWhenTheSceneIsWrittenFromItsRecord) {
  // A fitted camera writes the scene from the run's record, and so does the preview.
  WriteFile(dir / "a.stl", kOneSolid + kOneSolid);
  RunSettings settings;
  settings.output.colors = true;
  settings.scene.fitCamera = true;
  const RunOutcome outcome = Execute({"a.stl"}, settings);
  const std::string again = dir / "again.pov";
  // The options given here do not ask for colours, so both colours can come from nothing but the
  // record.
  WriteSceneFile(again, outcome.scene, SceneOptions{}, test.environment);
  for (const std::string& scene : {Scene(), ReadFile(again)}) {
    const std::size_t first = scene.find("texture { pigment { color Red } }");
    EXPECT_NE(first, std::string::npos);
    // Searching on from the first colour also checks the order of the two solids.
    EXPECT_NE(scene.find("texture { pigment { color rgb <0, 0.55, 0> } }", first),
              std::string::npos);
  }
}

// A run that starts a second one when it reaches its second input, and keeps what the
// second was told and what the directory held before and after it.
class SecondRunMidway : public testing::RecordingObserver {
 public:
  // The base class gets the first run's scene path. dir is kept by reference, so it has to outlive
  // this observer.
  SecondRunMidway(const testing::TempDir& dir, std::string secondDirectory, std::string secondScene)
      : RecordingObserver(dir / "scene.pov"),
        dir_(dir),
        secondDirectory_(std::move(secondDirectory)),
        second(std::move(secondScene)) {}

  // Called by the first run from within its Execute, while it still holds what it locked. The
  // second run goes from start to end inside this call, so the overlap does not depend on timing.
  void ShowInputName(const std::string& name) override {
    RecordingObserver::ShowInputName(name);
    if (name != "b.stl") return;
    before = Contents();
    secondOutcome = ConversionRun(environment_).Execute(secondDirectory_, {"a.stl"}, second);
    after = Contents();
  }

  RunOutcome secondOutcome;
  std::vector<std::string> before;
  std::vector<std::string> after;

 private:
  // Every path below the directory, followed by the content if it is a readable file. A changed
  // byte, a new file and a removed one thus all make before and after differ.
  std::vector<std::string> Contents() const {
    std::vector<std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
      contents.push_back(entry.path().string());
      // Where a directory cannot be locked, its lock file is, and may not be read.
      if (entry.is_regular_file() && entry.path().filename() != ".tesslar.lock") {
        contents.push_back(ReadFile(entry.path().string()));
      }
    }
    return contents;
  }

  const testing::TempDir& dir_;
  std::string secondDirectory_;

 public:
  // An observer of its own keeps the second run's messages apart from the first run's.
  testing::RecordingObserver second;

 private:
  // Does not wait for a lock at all: the first run cannot go on until the second returns, so
  // waiting for it would be in vain.
  DiskFileSystem noWait_{DiskFileSystem::Temporaries::AnonymousWherePossible,
                         std::chrono::milliseconds(0)};
  testing::FixedClock clock_;
  // Built from the two members above, so it must be declared after them.
  RunEnvironment environment_{noWait_, clock_};
};

struct SecondRunCase {
  const char* name;
  const char* directory;  // of the second run's inputs, below the first run's directory
  const char* scene;      // of the second run, below the first run's directory
  bool sceneBusy;         // the second run is told of its scene, else of its includes
};

// GoogleTest finds this by the argument's type and prints the case's name with it instead of the
// bytes of the struct.
void PrintTo(const SecondRunCase& c, std::ostream* out) { *out << c.name; }

// Adds the table's parameter to Run, so the test below still has Scene() and the fixture's
// directory.
class SecondRunAtOnce : public Run, public ::testing::WithParamInterface<SecondRunCase> {};

TEST_P(SecondRunAtOnce, ChangesNothingAndSaysWhy) {
  const SecondRunCase& c = GetParam();
  fs::create_directory(dir / "other");
  for (const std::string& input : {dir / "a.stl", dir / "b.stl", dir / "other/a.stl"}) {
    WriteFile(input, kOneSolid);
  }
  // Older files lie where the runs write, so a second run that emptied or replaced them before
  // giving up would show in after.
  WriteFile(dir / "scene.pov", "older scene");
  WriteFile(dir / "a.inc", "older include");
  const std::string secondDirectory = *c.directory == 0 ? dir.path() : dir / c.directory;
  SecondRunMidway first(dir, secondDirectory, dir / c.scene);

  const RunOutcome outcome =
      ConversionRun(test.environment).Execute(dir.path(), {"a.stl", "b.stl"}, first);

  EXPECT_EQ(first.secondOutcome.status, RunOutcome::Status::Failed);
  // Where scene and includes are both taken, the message is about the scene. The other message
  // names dir, as the one case that expects it has its inputs there.
  const std::string warning =
      c.sceneBusy ? "Datei " + (dir / c.scene) + " wird gerade von einem anderen Lauf geschrieben"
                  : "Die Include-Dateien in " + dir.path() +
                        " werden gerade von einem anderen Lauf geschrieben";
  EXPECT_EQ(first.second.Messages(), std::vector<std::string>{"warning " + warning});
  EXPECT_EQ(first.after, first.before);
  // The first run must not suffer either: it takes b.stl after the interruption and completes its
  // scene.
  EXPECT_EQ(outcome.status, RunOutcome::Status::Completed);
  EXPECT_NE(Scene().find("#include \"b.inc\""), std::string::npos);
  EXPECT_EQ(dir.Entries(),
            (std::vector<std::string>{"a.inc", "a.stl", "b.inc", "b.stl", "other", "scene.pov"}));
}

// The cases share both scene and includes, the includes alone, and the scene alone. The names
// become part of the test names, where GoogleTest takes letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, SecondRunAtOnce,
    ::testing::Values(SecondRunCase{"SameDirectoryAndScene", "", "scene.pov", true},
                      SecondRunCase{"SameIncludesOtherScene", "", "other/scene.pov", false},
                      SecondRunCase{"SameSceneOtherIncludes", "other", "scene.pov", true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Run, WaitsForARunThatEndsSoon) {
  WriteFile(dir / "a.stl", kOneSolid);
  // Holds the lock as another run would. If it were not obtained, the run below would have nothing
  // to wait for and the test would prove nothing.
  auto held = test.environment.files.LockDirectory(dir.path());
  ASSERT_NE(held, nullptr);
  // Another thread gives the lock back after 100 ms, because Execute blocks this one. It uses held
  // by reference and is joined before held goes out of scope.
  std::thread release([&held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    held.reset();
  });
  const RunOutcome outcome = Execute({"a.stl"});
  release.join();
  EXPECT_EQ(outcome.status, RunOutcome::Status::Completed);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.inc", "a.stl", "scene.pov"}));
}

}  // namespace
}  // namespace tesslar
