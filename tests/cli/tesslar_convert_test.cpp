// Runs the tesslar-convert executable on a small directory, as a script would.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine_test_support.h"
#include "tesslar/build_info.h"

namespace {

namespace fs = std::filesystem;
using tesslar::testing::ReadFile;
using tesslar::testing::TempDir;
using tesslar::testing::WithoutDate;
using tesslar::testing::WriteFile;

struct Result {
  int status;
  std::string err;
};

// Runs the converter in dir with the given arguments; stdout is /dev/null, and so is
// stdin unless given.
Result Convert(const TempDir& dir, const std::string& arguments,
               const std::string& input = "/dev/null") {
  const std::string errPath = dir / ".stderr";
  const std::string command = "cd '" + dir.path() + "' && '" TESSLAR_CONVERT "' " + arguments +
                              " <'" + input + "' >/dev/null 2>'" + errPath + "'";
  const int raw = std::system(command.c_str());
  Result result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(errPath)};
  std::remove(errPath.c_str());
  return result;
}

TEST(TesslarConvert, ConvertsTheExampleLikeTheEngine) {
  TempDir dir;
  WriteFile(dir / "part.stl", tesslar::testing::GoldenFile("part.stl", ""));

  const Result result = Convert(dir, "part.stl -o scene");

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  auto expected = [&](const std::string& name) {
    return WithoutDate(tesslar::testing::GoldenFile(name, dir.path()));
  };
  EXPECT_EQ(WithoutDate(ReadFile(dir / "part.inc")), expected("part.inc"));
  EXPECT_EQ(WithoutDate(ReadFile(dir / "scene.pov")), expected("scene.pov"));
}

const std::string kOneFacetSolid =
    "solid a\r\nouter loop\r\nvertex 1 2 3\r\nvertex 4 5 6\r\nvertex 7 8 9\r\nendloop\r\n"
    "endsolid a\r\n";

TEST(TesslarConvert, MissingFileGivesStatusOneAndAMessageLine) {
  TempDir dir;
  WriteFile(dir / "a.stl", kOneFacetSolid);
  const Result result = Convert(dir, "a.stl gone.stl");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tesslar-convert: Datei " + (dir / "gone.stl") + " existiert nicht\n");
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
                            "Zeile 1: Solid ohne Dreiecke ausgelassen\n");
  const std::string scene = ReadFile(dir / "tesslar_main.pov");
  EXPECT_NE(scene.find("#include \"a.inc\"\r\n"), std::string::npos);
  EXPECT_EQ(scene.find("b.inc"), std::string::npos);  // nothing of b to name
}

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
  WriteFile(dir / ".list", "b.stl\nc.stl\n");
  const Result result = Convert(dir, "a.stl --files-from - -o s", dir / ".list");
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(ReadFile(dir / "s.pov")
                .find("#include \"a.inc\"\r\n#include \"b.inc\"\r\n#include "
                      "\"c.inc\"\r\n"),
            std::string::npos);
}

TEST(TesslarConvert, UsageErrorsAndUnwritableSceneGiveStatusTwo) {
  TempDir dir;
  WriteFile(dir / "a.stl", "solid a\r\n");
  const Result usage = Convert(dir, "a.stl -z");
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err.rfind("tesslar-convert: unbekannte Option -z\nAufruf: tesslar-convert", 0),
            0u);

  const Result scene = Convert(dir, "a.stl -o no/such/dir/scene.pov");
  EXPECT_EQ(scene.status, 2);
  EXPECT_NE(scene.err.find(" kann nicht geschrieben werden: "), std::string::npos);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.stl"}));
}

TEST(TesslarConvert, RemovedWorkingDirectoryIsAMessageNotACrash) {
  TempDir dir;
  const std::string errPath = dir / "err";
  const std::string command = "mkdir '" + (dir / "gone") + "' && cd '" + (dir / "gone") +
                              "' && rmdir ../gone && '" TESSLAR_CONVERT "' a.stl 2>'" + errPath +
                              "'";
  const int raw = std::system(command.c_str());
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
  const std::string errPath = dir / "out/err";
  const std::string command = "cd '" + dir.path() + "' && " + asUser +
                              "'" TESSLAR_CONVERT "' -o out/ locked/a.stl 2>'" + errPath + "'";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_EQ(
      ReadFile(errPath).rfind("tesslar-convert: Datei " + (dir / "locked/a.stl") +
                                  " kann nicht gelesen werden: " + std::strerror(EACCES) + "\n",
                              0),
      0u);
}

TEST(TesslarConvert, ControlCharactersInNamesAreNotPrintedRaw) {
  TempDir dir;
  WriteFile(dir / "a.stl", kOneFacetSolid);
  const Result result = Convert(dir, "a.stl \"$(printf 'gone\\033[2J\\r.stl')\"");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "tesslar-convert: Datei " + (dir / "gone\\x1B[2J\\x0D.stl") + " existiert nicht\n");
}

TEST(TesslarConvert, VersionLine) {
  TempDir dir;
  const std::string out = dir / "version";
  const std::string command = "'" TESSLAR_CONVERT "' --version >'" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(out), "tesslar-convert " + std::string(tesslar::build::kVersion) + "\n");
}

}  // namespace
