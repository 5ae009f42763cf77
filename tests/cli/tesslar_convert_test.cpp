// Runs the tesslar-convert executable on a small directory, as a script would.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "converter_process.h"
#include "engine_test_support.h"
#include "tesslar/build_info.h"

namespace {

namespace fs = std::filesystem;
using tesslar::testing::ReadFile;
using tesslar::testing::TempDir;
using tesslar::testing::WithoutDate;
using tesslar::testing::WriteFile;

using tesslar::cli_testing::Convert;
using tesslar::cli_testing::Quoted;
using tesslar::cli_testing::Result;
using tesslar::cli_testing::StartConverter;

// What a run of the fixed scene says before its summary when the fixed camera cannot see
// the small parts of these tests, of that size.
std::string Unseen(const std::string& size) {
  // The text ends in its own line feed, so a test puts it straight in front of the summary it
  // expects. The size is text, written just as the message prints it: "10" for the one-facet
  // solid, "40" for the part of the preview tests.
  return "tesslar-convert: Die feste Kamera sieht die Teile nicht (" + size +
         " Einheiten groß): --fit-camera\n";
}
const std::string kUnseen = Unseen("10");

// One triangle, which is where the "1 Dreieck" in the summaries below comes from. Tests write this
// same text under several file names, so the solid inside is called "a" even in b.stl or c.stl.
const std::string kOneFacetSolid = tesslar::testing::StlText({"a"}, 1);

TEST(TesslarConvert, ConvertsTheExampleLikeTheEngine) {
  TempDir dir;
  WriteFile(dir / "part.stl", tesslar::testing::GoldenFile("part.stl", ""));

  // The scene name is given without an ending, and the run adds .pov to it. The include file takes
  // its name from the input instead, so part.stl gives part.inc.
  const Result result = Convert(dir, "part.stl -o scene");

  EXPECT_EQ(result.status, 0);
  // The whole error output is compared, here and in most tests below, so an extra line or a
  // changed order of lines fails the test. The camera note comes before the summary.
  EXPECT_EQ(result.err, kUnseen + "tesslar-convert: 1 Datei konvertiert, 1 Dreieck, Szene " +
                            (dir / "scene.pov") + "\n");
  // Both sides pass through WithoutDate, so the day of the run makes no difference. The directory
  // goes into GoldenFile because each run has a fresh one.
  auto expected = [&](const std::string& name) {
    return WithoutDate(tesslar::testing::GoldenFile(name, dir.path()));
  };
  EXPECT_EQ(WithoutDate(ReadFile(dir / "part.inc")), expected("part.inc"));
  EXPECT_EQ(WithoutDate(ReadFile(dir / "scene.pov")), expected("scene.pov"));
}

// A missing file does not stop the run: the files that are there are still converted and named in
// the scene. Only the status and the count "1 von 2" tell that one was left out.
TEST(TesslarConvert, MissingFileGivesStatusOneAndAMessageLine) {
  TempDir dir;
  WriteFile(dir / "a.stl", kOneFacetSolid);
  const Result result = Convert(dir, "a.stl gone.stl");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tesslar-convert: Datei " + (dir / "gone.stl") + " existiert nicht\n" +
                            kUnseen +
                            "tesslar-convert: 1 von 2 Dateien konvertiert, 1 Dreieck, Szene " +
                            (dir / "tesslar_main.pov") + "\n");
  // Lines of the scene end in CR LF, also when the program runs on a system that ends them in LF.
  EXPECT_NE(ReadFile(dir / "tesslar_main.pov").find("#include \"a.inc\"\r\n"), std::string::npos);
}

TEST(TesslarConvert, DamagedFileIsConvertedWithAWarningAndStatusOne) {
  TempDir dir;
  WriteFile(dir / "a.stl", kOneFacetSolid);
  WriteFile(dir / "b.stl", "solid b\r\nouter loop\r\nvertex 1 2 3\r\nendloop\r\n");
  const Result result = Convert(dir, "a.stl b.stl");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tesslar-convert: Datei " + (dir / "b.stl") +
                            " ist fehlerhaft:\nZeile 2: Facette mit 1 Eckpunkt ausgelassen\n" +
                            "Zeile 1: Solid ohne Dreiecke ausgelassen\n" + kUnseen +
                            "tesslar-convert: 1 von 2 Dateien konvertiert, 1 Dreieck, Szene " +
                            (dir / "tesslar_main.pov") + "\n");
  const std::string scene = ReadFile(dir / "tesslar_main.pov");
  EXPECT_NE(scene.find("#include \"a.inc\"\r\n"), std::string::npos);
  EXPECT_EQ(scene.find("b.inc"), std::string::npos);  // nothing of b to name
}

// A materials include that POV-Ray cannot read is no file of the run gone wrong, but the
// scene cannot be rendered as it stands.
TEST(TesslarConvert, MaterialsIncludeThatCannotBeReadGivesStatusOne) {
  TempDir dir;
  WriteFile(dir / "a.stl", kOneFacetSolid);
  // A directory under the name of the materials file exists but is not a regular file. Unlike a
  // file without read permission, it also stands in the way when the tests run as root.
  fs::create_directory(dir / "tesslar_materials.inc");
  const Result result = Convert(dir, "-q --material stahl a.stl");
  EXPECT_EQ(result.status, 1);
  // With -q neither the camera note nor the summary appears, so this message is the entire output.
  EXPECT_EQ(result.err, "tesslar-convert: Die Materialdatei " + (dir / "tesslar_materials.inc") +
                            " ist keine gewöhnliche Datei: POV-Ray kann die Materialien der "
                            "Szene nicht lesen\n");
}

// The last line counts the files given, converted and converted with faults, and the
// triangles of all; -q leaves it out.
TEST(TesslarConvert, RunEndsWithItsSummaryUnlessQuiet) {
  TempDir dir;
  WriteFile(dir / "a.stl", kOneFacetSolid);
  // Here solid b is whole, with two triangles, and only solid c is dropped. So b.stl counts as
  // converted with faults: a and b make "2 von 3", one of them faulty, and 1 + 2 = 3 triangles.
  WriteFile(dir / "b.stl", tesslar::testing::StlText({"b"}, 2) +
                               "solid c\r\nouter loop\r\nvertex 1 2 3\r\nendloop\r\n");
  const Result result = Convert(dir, "a.stl b.stl gone.stl");
  EXPECT_EQ(result.status, 1);
  const std::string last =
      "tesslar-convert: 2 von 3 Dateien konvertiert, davon 1 fehlerhaft, 3 "
      "Dreiecke, Szene " +
      (dir / "tesslar_main.pov") + "\n";
  // Must hold before the next line: with a shorter output the unsigned subtraction would wrap
  // round, and substr would throw instead of showing a readable failure.
  ASSERT_GE(result.err.size(), last.size());
  EXPECT_EQ(result.err.substr(result.err.size() - last.size()), last);

  const Result quiet = Convert(dir, "-q a.stl b.stl gone.stl");
  EXPECT_EQ(quiet.status, 1);
  // The word stands in every form of the summary and in none of the warnings expected here, so
  // finding it would mean that the summary was printed after all. The output is shown on failure.
  EXPECT_EQ(quiet.err.find("konvertiert"), std::string::npos) << quiet.err;
  EXPECT_NE(quiet.err.find("existiert nicht"), std::string::npos);  // warnings stay
}

// When no file at all is converted, the scene is not written, so one mistyped name cannot replace
// an existing scene with an empty one. A line that says so takes the place of the summary.
TEST(TesslarConvert, MistypedNameLeavesTheSceneAsItWas) {
  TempDir dir;
  WriteFile(dir / "tesslar_main.pov", "hand-edited\r\n");
  const Result result = Convert(dir, "prat.stl");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tesslar-convert: Datei " + (dir / "prat.stl") +
                            " existiert nicht\ntesslar-convert: Keine Datei umgewandelt: die "
                            "Szenendatei " +
                            (dir / "tesslar_main.pov") + " bleibt, wie sie war\n");
  EXPECT_EQ(ReadFile(dir / "tesslar_main.pov"), "hand-edited\r\n");
}

TEST(TesslarConvert, FilesFromStandardInputJoinTheOneRun) {
  TempDir dir;
  for (const char* name : {"a.stl", "b.stl", "c.stl"}) WriteFile(dir / name, kOneFacetSolid);
  // The names are relative, one to a line. The list reaches the converter as standard input,
  // through the third argument of Convert, and "-" after --files-from tells it to read there.
  WriteFile(dir / ".list", "b.stl\nc.stl\n");
  const Result result = Convert(dir, "a.stl --files-from - -o s", dir / ".list");
  EXPECT_EQ(result.status, 0);
  // One search for three lines in a row checks three things: every file is included, the one from
  // the command line comes before those of the list, and nothing stands between them.
  EXPECT_NE(ReadFile(dir / "s.pov")
                .find("#include \"a.inc\"\r\n#include \"b.inc\"\r\n#include "
                      "\"c.inc\"\r\n"),
            std::string::npos);
}

// /dev/zero never delivers a line feed and never ends, so the first name would grow without limit.
// The reader has to give up on the length of a name while still reading, not after the line is
// complete.
TEST(TesslarConvert, EndlessListIsRefusedBeforeItFillsTheMemory) {
  TempDir dir;
  for (const char* list : {"/dev/zero", "-"}) {
    SCOPED_TRACE(list);
    // Standard input is /dev/zero in both rounds; what changes is whether the converter opens the
    // device by its path or reads it through "-".
    const Result result =
        Convert(dir, "-q --files-from " + std::string(list), list[0] == '-' ? "/dev/zero" : list);
    EXPECT_EQ(result.status, 2);
    // A search backwards from position 0 can match only there, so a result of 0 means that the
    // output begins with this text. The tests use it where the rest of a message varies or is of
    // no interest; here the limit itself is left open.
    EXPECT_EQ(result.err.rfind("tesslar-convert: Liste " + std::string(list) +
                                   ", Zeile 1: der Name ist länger als ",
                               0),
              0u);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
  }
}

TEST(TesslarConvert, UsageErrorsAndUnwritableSceneGiveStatusTwo) {
  TempDir dir;
  WriteFile(dir / "a.stl", "solid a\r\n");
  const Result usage = Convert(dir, "a.stl -z");
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err.rfind("tesslar-convert: unbekannte Option -z\nAufruf: tesslar-convert", 0),
            0u);

  // The arguments are in order this time, but the scene's directory does not exist. That gives
  // status 2 like a usage error, unlike the status 1 for a faulty or missing input.
  const Result scene = Convert(dir, "a.stl -o no/such/dir/scene.pov");
  EXPECT_EQ(scene.status, 2);
  EXPECT_NE(scene.err.find(" kann nicht geschrieben werden: "), std::string::npos);
  // Neither of the two runs may leave a file behind, be it a scene or an include file.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.stl"}));
}

TEST(TesslarConvert, RemovedWorkingDirectoryIsAMessageNotACrash) {
  TempDir dir;
  const std::string errPath = dir / "err";
  // The shell enters the directory and then removes it by way of its parent, so the converter
  // starts in a place that no longer has a path. The error file needs an absolute path, as no file
  // can be created in a removed directory. The steps are joined by &&, so the converter runs only
  // if all before it worked.
  const std::string command = "mkdir '" + (dir / "gone") + "' && cd '" + (dir / "gone") +
                              "' && rmdir ../gone && '" TESSLAR_CONVERT "' a.stl 2>'" + errPath +
                              "'";
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, not an exit status. WEXITSTATUS has a meaning only after
  // WIFEXITED has said that the shell ended by itself.
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  EXPECT_EQ(
      ReadFile(errPath).rfind("tesslar-convert: Das Arbeitsverzeichnis ist nicht erreichbar: ", 0),
      0u);
}

TEST(TesslarConvert, FileBehindADirectoryThatCannotBeEnteredIsNotCalledMissing) {
  TempDir dir;
  fs::create_directory(dir / "locked");
  WriteFile(dir / "locked/a.stl", "solid a\r\n");
  fs::permissions(dir / "locked", fs::perms::owner_all);
  fs::create_directory(dir / "out");
  fs::permissions(dir / "out", fs::perms::all);
  // root enters every directory: run as nobody then.
  const std::string asUser =
      geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  // The shell opens this file for the redirection before the command starts, so it is opened as
  // the user of the test, also when setpriv then changes to another one.
  const std::string errPath = dir / "out/err";
  const std::string command = "cd '" + dir.path() + "' && " + asUser +
                              "'" TESSLAR_CONVERT "' -o out/ locked/a.stl 2>'" + errPath + "'";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_EQ(ReadFile(errPath).rfind(
                "tesslar-convert: Datei " + (dir / "locked/a.stl") +
                    " kann nicht gelesen werden: die Zugriffsrechte reichen nicht aus\n",
                0),
            0u);
}

TEST(TesslarConvert, ControlCharactersInNamesAreNotPrintedRaw) {
  TempDir dir;
  WriteFile(dir / "a.stl", kOneFacetSolid);
  // The printf runs in the shell, so the argument holds a real escape character and a real
  // carriage return. Printed raw, they would clear a terminal and overwrite the start of the line.
  const Result result = Convert(dir, "a.stl \"$(printf 'gone\\033[2J\\r.stl')\"");
  EXPECT_EQ(result.status, 1);
  // The expected text holds a backslash, an x and two hexadecimal digits for each control
  // character: 1B for the escape, 0D for the carriage return. The rest of the name, "[2J"
  // included, stays readable.
  EXPECT_EQ(result.err, "tesslar-convert: Datei " + (dir / "gone\\x1B[2J\\x0D.stl") +
                            " existiert nicht\n" + kUnseen +
                            "tesslar-convert: 1 von 2 Dateien konvertiert, 1 Dreieck, Szene " +
                            (dir / "tesslar_main.pov") + "\n");
}

// A message is one line, whatever the values it names hold; only the faults of a file
// take lines of their own.
TEST(TesslarConvert, LineFeedsInValuesDoNotStartALine) {
  TempDir dir;
  WriteFile(dir / "a.stl", kOneFacetSolid);
  WriteFile(dir / "b.stl", "solid b\r\nouter loop\r\nvertex 1 2 3\r\nendloop\r\n");
  // Two values carry a line feed, the body's name in --material and a file name. Both must come
  // out as \x0A; otherwise "Fake line" would stand at the start of a line like a message of its
  // own.
  const Result result = Convert(
      dir,
      "-q --material \"$(printf 'x\\nFake line=stahl')\" a.stl b.stl \"$(printf 'gone\\n.stl')\"");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tesslar-convert: Datei " + (dir / "b.stl") +
                            " ist fehlerhaft:\nZeile 2: Facette mit 1 Eckpunkt ausgelassen\n" +
                            "Zeile 1: Solid ohne Dreiecke ausgelassen\n" +
                            "tesslar-convert: Datei " + (dir / "gone\\x0A.stl") +
                            " existiert nicht\n"
                            "tesslar-convert: Material Stahl für x\\x0AFake line: kein Körper der "
                            "Szene heißt so\n");
  // Usage errors quote the value given and so need the same escaping, though they arise before any
  // file is read.
  const Result usage = Convert(dir, "--size \"$(printf '1x\\n2')\" --render r.png a.stl");
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err.rfind("tesslar-convert: Option --size braucht eine Größe wie 1280x960, "
                            "nicht 1x\\x0A2\n",
                            0),
            0u)
      << usage.err;
}

// ---- --preview ---------------------------------------------------------------------

class Preview : public tesslar::cli_testing::StandInTest {
 protected:
  // The blanks and single quotes in the names check that paths survive the way to POV-Ray and
  // back. TMPDIR points into the fixture, so a test can count what a run leaves there, and the
  // path is a parameter so that a test decides whether a povray can be found.
  Result ConvertWithPreview(const std::string& path) {
    return Convert(dir,
                   "-q -o " + Quoted(scene) + " --preview " + Quoted(parts + "/pic 'x'.png") + " " +
                       Quoted(parts + "/a b.stl"),
                   "/dev/null", "TMPDIR=" + Quoted(tmp) + " PATH=" + Quoted(path));
  }
};

TEST_F(Preview, StandInGetsPlainArgumentsAndThePictureIsCopied) {
  // Records its working directory and arguments, reads the scene through the include
  // link and writes the picture where +O says.
  StandIn(
      "pwd >\"$0.cwd\"; printf '%s\\n' \"$@\" >\"$0.args\"\n"
      "for a; do case \"$a\" in +O*) out=\"${a#+O}\";; esac; done\n"
      "cat includes/a\\ b.inc >/dev/null || exit 3\n"
      "grep -q '^#include \"a b.inc\"' preview.pov || exit 4\n"
      "printf 'PNG' >\"$out\"\n");
  const Result result = ConvertWithPreview(bin + ":/usr/bin:/bin");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(parts + "/pic 'x'.png"), "PNG");
  EXPECT_EQ(ReadFile(bin + "/povray.args"),
            "+Ipreview.pov\n+Opreview.png\n+FN\n+W1280\n+H960\n+Lincludes\n-D\n-P\n+V\n");
  EXPECT_EQ(ReadFile(bin + "/povray.cwd").rfind(tmp + "/tesslar-preview-", 0), 0u);
  // The temporary directory is gone; the run's scene keeps the fixed camera.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp), {}), 0);
  EXPECT_NE(ReadFile(scene).find("  location  <0.0 , 200.0 ,-500.0>"), std::string::npos);
}

TEST_F(Preview, FailingPovRayGivesItsFirstErrorAndStatusTwoAndTheFilesStay) {
  // The first line is only a possible error and must be passed over. The second is the error, the
  // third continues it, as its leading blank shows, and is joined to it: "undeclared identifier".
  // The fatal error after that is not part of the message.
  StandIn(
      "echo 'Possible Parse Error: assumed_gamma not specified' >&2\n"
      "echo \"File 'preview.pov' line 40: Parse Error: Expected 'object', undeclared\" >&2\n"
      "echo ' identifier found instead' >&2\n"
      "echo 'Fatal error in parser: Cannot parse input.' >&2\nexit 1\n");
  const Result result = ConvertWithPreview(bin + ":/usr/bin:/bin");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "tesslar-convert: Vorschau misslungen, POV-Ray meldet: File 'preview.pov' line 40: "
            "Parse Error: Expected 'object', undeclared identifier found instead\n");
  // The include file and the scene are written although the preview fails, and no picture is left
  // beside them.
  EXPECT_EQ(PartsEntries(), (std::vector<std::string>{"a b.inc", "a b.stl", "scene.pov"}));
  EXPECT_NE(ReadFile(scene), "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp), {}), 0);
}

// Without an error in its output, how POV-Ray ended is the message.
// Not quiet, the converter says that the preview renders; on a terminal (script(1)
// gives it one) a progress line follows POV-Ray's, and its output is still read for
// the error when it fails.
TEST_F(Preview, TellsThatItRendersAndOnATerminalHowFar) {
  const std::string progress =
      "printf 'Rendered 1024 of 307200 pixels (0%%)\\rRendered 153600 of 307200 pixels "
      "(50%%)\\r' >&2\n";
  const std::string picture =
      "for a; do case \"$a\" in +O*) printf 'PNG' >\"${a#+O}\";; esac; done\n";
  // The redirection is part of the arguments because script(1) would otherwise give the converter
  // the terminal as its standard input. The picture's name is relative to the directory the
  // converter runs in.
  const std::string arguments =
      "-o " + Quoted(scene) + " --preview p.png " + Quoted(parts + "/a b.stl") + " </dev/null";
  const std::string environment =
      "TMPDIR=" + Quoted(tmp) + " PATH=" + Quoted(bin + ":/usr/bin:/bin");
  // Kept without a line end, because the plain run ends it with LF and the terminal with CR LF.
  const std::string summary = "tesslar-convert: 1 Datei konvertiert, 1 Dreieck, Szene " + scene;
  const std::string announced = "tesslar-convert: Vorschau wird gerendert …";
  StandIn(progress + picture);

  const Result plain = Convert(dir, arguments, "/dev/null", environment);
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.err, Unseen("40") + summary + "\n" + announced + "\n");

  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  // The terminal turns every line end into CR LF.
  const auto onTerminal = [&](int& status) {
    const std::string out = dir / ".terminal";
    // With -e script(1) returns the status of the command, which the test needs, and with -q it
    // adds no lines of its own. Its record goes to /dev/null, as the output is taken from its
    // standard output. The command is quoted once more as a whole, since a second shell reads it.
    const std::string command = "cd " + Quoted(dir.path()) + " && " + environment +
                                " script -qec " + Quoted("'" TESSLAR_CONVERT "' " + arguments) +
                                " /dev/null </dev/null >" + Quoted(out);
    const int raw = std::system(command.c_str());
    // -1 stands for an end by a signal and equals none of the statuses expected.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return ReadFile(out);
  };
  int status = -1;
  const std::string shown = onTerminal(status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(shown.find(summary + "\r\n" + announced + "\r\n"), std::string::npos) << shown;
  // Each report goes back to the start of the line, and \x1b[K erases what a longer text left
  // behind. The last pair clears the line altogether, so no progress remains once the render is
  // over.
  EXPECT_NE(shown.find("\rPOV-Ray rendert: 0 %\x1b[K\rPOV-Ray rendert: 50 %\x1b[K\r\x1b[K"),
            std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("Rendered"), std::string::npos);  // POV-Ray's own lines stay unseen
  EXPECT_EQ(ReadFile(dir / "p.png"), "PNG");

  // The progress reports end in a carriage return without a line feed, so the error follows them
  // on what is, by line feeds alone, the same line. The message must still begin at "File".
  StandIn(progress +
          "echo \"File 'preview.pov' line 40: Parse Error: Expected 'object'\" >&2\n"
          "exit 1\n");
  const std::string failed = onTerminal(status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(failed.find("\r\x1b[Ktesslar-convert: Vorschau misslungen, POV-Ray meldet: File "
                        "'preview.pov' line 40: Parse Error: Expected 'object'\r\n"),
            std::string::npos)
      << failed;
}

TEST_F(Preview, PovRayEndingWithoutAPictureIsNamed) {
  const std::string picture =
      "for a; do case \"$a\" in +O*) printf 'PNG' >\"${a#+O}\";; esac; done\n";
  // Each script is paired with the ending that the message must name. A status other than 0 is a
  // failure even with a picture, and status 0 is one without it. "ohne Bild" goes only with an
  // exit status: the last script is killed without having written a picture, and the message names
  // just the signal.
  const struct {
    std::string script;
    std::string ending;
  } cases[] = {
      {"exit 5\n", "POV-Ray endete mit Status 5 ohne Bild"},
      {picture + "exit 5\n", "POV-Ray endete mit Status 5"},
      {"exit 0\n", "POV-Ray endete mit Status 0 ohne Bild"},
      {picture + "kill -9 $$\n", "POV-Ray wurde mit Signal 9 beendet"},
      // A warning's wrapped lines are no error, whatever words they hold.
      {"echo 'Possible Parse Error: assumed_gamma not specified in this POV-Ray 3.7 or later'\n"
       "echo ' scene. Future versions of POV-Ray may consider this a fatal error. To avoid'\n"
       "echo 'Parse Warning: a warning with an error in it'\n"
       "kill -9 $$\n",
       "POV-Ray wurde mit Signal 9 beendet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    StandIn(c.script);
    const Result result = ConvertWithPreview(bin + ":/usr/bin:/bin");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "tesslar-convert: Vorschau misslungen, POV-Ray meldet: " + c.ending + "\n");
    EXPECT_EQ(PartsEntries(), (std::vector<std::string>{"a b.inc", "a b.stl", "scene.pov"}));
  }
}

TEST_F(Preview, PictureThatCannotBeWrittenIsNamed) {
  StandIn("for a; do case \"$a\" in +O*) printf 'PNG' >\"${a#+O}\";; esac; done\n");
  // The directory of the picture does not exist, and the converter does not create it. The message
  // has no "POV-Ray meldet", since the failure lies in writing the picture and not in the render.
  const Result result =
      Convert(dir,
              "-q -o " + Quoted(scene) + " --preview " + Quoted(parts + "/gone/p.png") + " " +
                  Quoted(parts + "/a b.stl"),
              "/dev/null", "TMPDIR=" + Quoted(tmp) + " PATH=" + Quoted(bin + ":/usr/bin:/bin"));
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "tesslar-convert: Vorschau misslungen: Datei " + parts +
                            "/gone/p.png kann nicht geschrieben werden: die Datei oder ein "
                            "Verzeichnis im Pfad fehlt\n");
  EXPECT_EQ(PartsEntries(), (std::vector<std::string>{"a b.inc", "a b.stl", "scene.pov"}));
}

// POV-Ray runs below TMPDIR, which is taken as the user gave it, made absolute.
TEST_F(Preview, TemporaryDirectoryIsTheOneTmpdirNames) {
  StandIn(
      "pwd >\"$0.cwd\"\n"
      "for a; do case \"$a\" in +O*) printf 'PNG' >\"${a#+O}\";; esac; done\n");
  const std::string arguments =
      "-q -o " + Quoted(scene) + " --preview p.png " + Quoted(parts + "/a b.stl") + " ";
  const std::string path = " PATH=" + Quoted(bin + ":/usr/bin:/bin");
  const Result relative = Convert(dir, arguments, "/dev/null", "TMPDIR=tmp" + path);
  EXPECT_EQ(relative.status, 0) << relative.err;
  EXPECT_EQ(ReadFile(bin + "/povray.cwd").rfind(tmp + "/tesslar-preview-", 0), 0u);
  EXPECT_EQ(ReadFile(dir / "p.png"), "PNG");

  // A TMPDIR that does not exist is an error: the converter neither creates it nor turns to
  // another temporary directory. The message names it with its full path.
  const Result missing = Convert(dir, arguments, "/dev/null", "TMPDIR=gone" + path);
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "tesslar-convert: Vorschau misslungen: Datei " + (dir / "gone") +
                             " kann nicht geschrieben werden: die Datei oder ein Verzeichnis "
                             "im Pfad fehlt\n");
}

TEST_F(Preview, MissingPovRayGivesStatusTwoAndTheFilesStay) {
  const Result result = ConvertWithPreview(bin);  // an empty directory
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "tesslar-convert: Vorschau nicht möglich: POV-Ray (povray) ist nicht installiert oder "
            "nicht im PATH\n");
  EXPECT_EQ(PartsEntries(), (std::vector<std::string>{"a b.inc", "a b.stl", "scene.pov"}));
}

TEST_F(Preview, PreviewOverAFileOfTheRunIsAUsageErrorAndNothingIsWritten) {
  StandIn("for a; do case \"$a\" in +O*) printf 'PNG' >\"${a#+O}\";; esac; done\n");
  const std::string input = parts + "/a b.stl";
  const std::string stl = ReadFile(input);
  // The three names are the input itself, the include file the run would write for it and the
  // scene. As no -o is given, the scene has its default name, tesslar_main.pov, beside the input.
  for (const std::string& preview : {input, parts + "/a b.inc", parts + "/tesslar_main.pov"}) {
    SCOPED_TRACE(preview);
    const Result result =
        Convert(dir, "-q --preview " + Quoted(preview) + " " + Quoted(input), "/dev/null",
                "TMPDIR=" + Quoted(tmp) + " PATH=" + Quoted(bin + ":/usr/bin:/bin"));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.rfind("tesslar-convert: die Vorschau " + preview + " würde ", 0), 0u);
    // The clash is found before anything is written: not even the include file exists, and the
    // input keeps its content.
    EXPECT_EQ(PartsEntries(), (std::vector<std::string>{"a b.stl"}));
    EXPECT_EQ(ReadFile(input), stl);
  }
}

// A signal while POV-Ray renders ends it and removes the preview's directory, also
// when it reaches the converter alone; the converter ends as the signal says.
TEST_F(Preview, SignalDuringTheRenderEndsPovRayAndRemovesTheDirectory) {
  // Leaves a state file as POV-Ray does, and sleeps as the process that started.
  StandIn(
      "printf x >preview.pov-state\necho $$ >\"$0.pid.new\"\nmv \"$0.pid.new\" \"$0.pid\"\n"
      "exec sleep 60\n");
  const std::string input = parts + "/a b.stl";
  const std::string picture = parts + "/p.png";
  // Without the group only the converter gets the signal and has to end POV-Ray itself. With it
  // both get it at once, as when a user presses Ctrl-C in a terminal.
  for (const bool group : {false, true}) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(group ? "group " : "") + strsignal(signal));
      // Left from the round before, the file would let the wait below end at once, with the number
      // of a process that is already gone.
      std::filesystem::remove(bin + "/povray.pid");
      tesslar::testing::ChildProcess converter =
          StartConverter({"-q", "--preview", picture, input}, EnvironmentList());
      ASSERT_TRUE(converter.Started());
      std::string povRayPid;
      // Waits up to 1000 times 10 ms, about ten seconds, and goes on as soon as the number is
      // there. A signal sent earlier could arrive before the render has begun and would test
      // something else.
      for (int i = 0; i < 1000 && povRayPid.empty(); ++i) {
        if (std::filesystem::exists(bin + "/povray.pid")) povRayPid = ReadFile(bin + "/povray.pid");
        if (povRayPid.empty()) usleep(10000);
      }
      ASSERT_FALSE(povRayPid.empty()) << "the stand-in did not start";
      ASSERT_TRUE(converter.Signal(signal, group));
      EXPECT_TRUE(tesslar::testing::EndedBySignal(converter.Wait(), signal));
      // Waited for by the converter: the number names no process any more.
      EXPECT_NE(kill(std::stoi(povRayPid), 0), 0);
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp), {}), 0);
      EXPECT_FALSE(std::filesystem::exists(picture));
    }
  }
}

TEST_F(Preview, RealPovRayRendersAPngOfTheAskedSize) {
  // PATH is left as it is in this test, so the installed povray is used; without one the test is
  // skipped and does not fail.
  if (std::system("command -v povray >/dev/null 2>&1") != 0) GTEST_SKIP() << "no povray";
  const Result result = Convert(dir,
                                "-q --preview-size 160x100 --preview " + Quoted(parts + "/p.png") +
                                    " " + Quoted(parts + "/a b.stl"),
                                "/dev/null", "TMPDIR=" + Quoted(tmp));
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string png = ReadFile(parts + "/p.png");
  // The checks below read up to byte 23, the last one of the height, and need a file at least that
  // long.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // IHDR: width and height, big-endian, from byte 16.
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\xa0\0\0\0\x64", 8));
}

TEST(TesslarConvert, VersionLine) {
  TempDir dir;
  const std::string out = dir / "version";
  // Only standard output is redirected, so the version must be printed there and not with the
  // messages on standard error.
  const std::string command = "'" TESSLAR_CONVERT "' --version >'" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(out), "tesslar-convert " + std::string(tesslar::build::kVersion) + "\n");
}

}  // namespace
