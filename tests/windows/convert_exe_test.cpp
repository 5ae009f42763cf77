// tesslar-convert.exe started as a Windows program starts it: drive-letter paths with
// backslashes on its command line, its status and its messages.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "ansi_text.h"
#include "engine_test_support.h"
#include "tesslar/build_info.h"

namespace {

using tesslar::testing::Ansi;
using tesslar::testing::GoldenFile;
using tesslar::testing::ReadFile;
using tesslar::testing::StlText;
using tesslar::testing::TempDir;
using tesslar::testing::WithoutDate;
using tesslar::testing::WriteFile;

struct Result {
  DWORD status;
  std::string out;
  std::string err;
};

// The C runtime ends the lines of its text streams, stdout and stderr, with CR LF here.
const std::string kLineEnd = "\r\n";

// The converter is copied beside this test program by the build.
std::string Converter() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string own(path, length);
  return own.substr(0, own.rfind('\\')) + "\\tesslar-convert.exe";
}

HANDLE InheritableFile(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts the converter with the given arguments in dir, with no input, its output and
// messages to the files named; the process, whose handle the caller closes, or none.
std::optional<PROCESS_INFORMATION> StartConverter(const TempDir& dir, const std::string& arguments,
                                                  const std::string& outPath,
                                                  const std::string& errPath) {
  const HANDLE in = InheritableFile("NUL", GENERIC_READ, OPEN_EXISTING);
  const HANDLE out = InheritableFile(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE err = InheritableFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  // Built by appending: GCC 12 warns falsely (-Wrestrict) on a text literal plus a string.
  std::string commandLine(1, '"');
  commandLine.append(Converter()).append("\" ").append(arguments);
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, dir.path().c_str(), &startup, &process);
  for (const HANDLE handle : {in, out, err}) CloseHandle(handle);
  EXPECT_TRUE(started) << commandLine;
  if (!started) return std::nullopt;
  CloseHandle(process.hThread);
  return process;
}

// Runs the converter with the given arguments in dir and waits for it; no input, output
// and messages to files.
Result Convert(const TempDir& dir, const std::string& arguments) {
  const std::string outPath = dir / ".stdout";
  const std::string errPath = dir / ".stderr";
  DWORD status = 0xFFFFFFFF;
  if (const auto process = StartConverter(dir, arguments, outPath, errPath)) {
    WaitForSingleObject(process->hProcess, INFINITE);
    GetExitCodeProcess(process->hProcess, &status);
    CloseHandle(process->hProcess);
  }
  Result result{status, ReadFile(outPath), ReadFile(errPath)};
  DeleteFileA(outPath.c_str());
  DeleteFileA(errPath.c_str());
  return result;
}

TEST(TesslarConvertExe, ConvertsTheExampleGivenByDriveLetterPaths) {
  TempDir dir;
  ASSERT_EQ(dir.path().substr(1, 2), ":\\");
  WriteFile(dir / "part.stl", GoldenFile("part.stl", ""));

  const Result result =
      Convert(dir, "-q -o \"" + (dir / "scene") + "\" \"" + (dir / "part.stl") + "\"");

  EXPECT_EQ(result.status, 0u);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(WithoutDate(ReadFile(dir / "part.inc")),
            WithoutDate(GoldenFile("part.inc", dir.path())));
  EXPECT_EQ(WithoutDate(ReadFile(dir / "scene.pov")),
            WithoutDate(GoldenFile("scene.pov", dir.path())));
}

TEST(TesslarConvertExe, NameOutsideAsciiOnTheCommandLineIsReadInTheAnsiCodePage) {
  TempDir dir;
  const std::wstring stem = L"Stra\u00dfe \u20ac";
  const std::wstring wideDirectory = tesslar::testing::Wide(dir.path());
  tesslar::testing::WriteWide(wideDirectory + L"\\" + stem + L".stl", StlText({"a"}, 1));

  const Result result = Convert(dir, "-q \"" + Ansi(stem) + ".stl\"");

  // Converted, its include named in ASCII, and told so.
  EXPECT_EQ(result.status, 0u);
  EXPECT_EQ(result.err,
            "tesslar-convert: Include-Dateien umbenannt, da POV-Ray 3.7 nur Namen aus "
            "ASCII-Zeichen öffnen kann: " +
                Ansi(stem) + ".inc → Strasse _.inc" + kLineEnd);
  const std::string include = ReadFile(dir / "Strasse _.inc");
  EXPECT_NE(include.find("\r\n// File: " + (dir / "Strasse _.inc") + "\r\n"), std::string::npos);
  EXPECT_NE(ReadFile(dir / "tesslar_main.pov").find("#include \"Strasse _.inc\"\r\n"),
            std::string::npos);
}

TEST(TesslarConvertExe, MissingFileGivesStatusOneAndAMessageLine) {
  TempDir dir;
  WriteFile(dir / "a.stl", StlText({"a"}, 1));
  const Result result = Convert(dir, "a.stl gone.stl");
  EXPECT_EQ(result.status, 1u);
  // The one facet is too small for the fixed camera, which the run says before its end.
  EXPECT_EQ(result.err, "tesslar-convert: Datei " + (dir / "gone.stl") + " existiert nicht" +
                            kLineEnd +
                            "tesslar-convert: Die feste Kamera sieht die Teile nicht (10 "
                            "Einheiten groß): --fit-camera" +
                            kLineEnd + "tesslar-convert: 1 von 2 Dateien konvertiert, 1 Dreieck, " +
                            "Szene " + (dir / "tesslar_main.pov") + kLineEnd);
  EXPECT_NE(ReadFile(dir / "tesslar_main.pov").find("#include \"a.inc\"\r\n"), std::string::npos);
}

TEST(TesslarConvertExe, UsageErrorGivesStatusTwoAndVersionLineStatusZero) {
  TempDir dir;
  const Result usage = Convert(dir, "a.stl -z");
  EXPECT_EQ(usage.status, 2u);
  EXPECT_EQ(usage.err.rfind("tesslar-convert: unbekannte Option -z" + kLineEnd, 0), 0u);

  const Result version = Convert(dir, "--version");
  EXPECT_EQ(version.status, 0u);
  EXPECT_EQ(version.out, "tesslar-convert " + std::string(tesslar::build::kVersion) + kLineEnd);
}

// Windows has no inotify: the watch looks at the files twice a second, and sees a file
// replaced by a rename as well.
TEST(TesslarConvertExe, WatchConvertsAFileReplacedByARenameAgain) {
  TempDir dir;
  TempDir logs;
  WriteFile(dir / "a.stl", StlText({"a"}, 1));
  const std::string errPath = logs / "err";
  const auto process = StartConverter(dir, "--watch a.stl", logs / "out", errPath);
  ASSERT_TRUE(process);
  // Whether condition holds within a generous time for a busy machine.
  const auto waitFor = [](const auto& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  };
  const auto said = [&](const std::string& text) {
    return ReadFile(errPath).find(text) != std::string::npos;
  };
  EXPECT_TRUE(waitFor([&] { return said("1 Datei wird beobachtet, Strg+C beendet"); }))
      << ReadFile(errPath);

  WriteFile(dir / "a.new", StlText({"a"}, 3));
  ASSERT_TRUE(
      MoveFileExA((dir / "a.new").c_str(), (dir / "a.stl").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_TRUE(waitFor([&] { return said(" neu konvertiert: a.stl, 3 Dreiecke" + kLineEnd); }))
      << ReadFile(errPath);
  EXPECT_NE(ReadFile(dir / "a.inc").find("SW_Mesh_1"), std::string::npos);
  TerminateProcess(process->hProcess, 1);
  WaitForSingleObject(process->hProcess, INFINITE);
  CloseHandle(process->hProcess);
}

}  // namespace
