// The engine's Windows paths on the system itself: a drive root as the directory, and
// file and directory names outside ASCII, which pass in the ANSI code page.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ansi_text.h"
#include "engine_test_support.h"
#include "tesslar/conversion_run.h"

namespace tesslar {
namespace {

using testing::Ansi;
using testing::ReadFile;
using testing::ReadWide;
using testing::Wide;
using testing::WriteFile;

const std::string kOneSolid = testing::StlText({"a"}, 1);

TEST(WindowsPaths, DriveRootGivesTwoBackslashesInTheFileLines) {
  const testing::TempDir work;  // only for the drive it is on
  const std::string root = work.path().substr(0, 3);
  ASSERT_EQ(root.substr(1), ":\\") << work.path();
  std::random_device random;
  const std::string stem = "tesslar-root-" + std::to_string(random());
  const std::string input = root + stem + ".stl";
  const std::string include = root + "\\" + stem + ".inc";
  const std::string scene = root + stem + ".pov";
  WriteFile(input, kOneSolid);

  testing::TestEnvironment test;
  testing::RecordingObserver observer;
  observer.scenePath = scene;
  ConversionRun(test.environment).Execute(root, {stem + ".stl"}, observer);

  const std::string includeText = ReadFile(root + stem + ".inc");
  const std::string sceneText = ReadFile(scene);
  for (const std::string& path : {input, root + stem + ".inc", scene}) {
    std::remove(path.c_str());
  }
  EXPECT_NE(includeText.find("\r\n// File: " + include + "\r\n"), std::string::npos);
  EXPECT_NE(sceneText.find("\r\n// File: " + scene + "\r\n"), std::string::npos);
  EXPECT_NE(sceneText.find("\r\n      // is File " + include + "\r\n"), std::string::npos);
}

TEST(WindowsPaths, NamesOutsideAsciiPassInTheAnsiCodePage) {
  const testing::TempDir work;
  const std::wstring directory = Wide(work.path()) + L"\\\u00dcbergabe";
  ASSERT_TRUE(CreateDirectoryW(directory.c_str(), nullptr));
  // The euro sign is where the ANSI code page 1252 and Latin-1 part.
  const std::wstring stem = L"W\u00fcrfel \u00e4\u00f6\u00df \u20ac";
  testing::WriteWide(directory + L"\\" + stem + L".stl", kOneSolid);
  const std::string ansiDirectory = Ansi(directory);
  const std::string ansiStem = Ansi(stem);

  testing::TestEnvironment test;
  testing::RecordingObserver observer;
  observer.scenePath = ansiDirectory + "\\" + Ansi(L"Szene f\u00fcr alle");
  const RunOutcome outcome =
      ConversionRun(test.environment).Execute(ansiDirectory, {ansiStem + ".stl"}, observer);

  EXPECT_EQ(outcome.status, RunOutcome::Status::Completed);
  EXPECT_EQ(outcome.skipped, 0);
  EXPECT_EQ(observer.CallsStartingWith("input"),
            std::vector<std::string>{"input " + ansiStem + ".stl"});
  // The include's name is spelt in ASCII from the code page's letters.
  const std::string spelt = "Wuerfel aeoess _.inc";
  EXPECT_EQ(observer.CallsStartingWith("info"),
            std::vector<std::string>{"info Include-Dateien umbenannt, da POV-Ray 3.7 nur Namen "
                                     "aus ASCII-Zeichen öffnen kann: " +
                                     ansiStem + ".inc → " + spelt});
  // Found by the wide names: the narrow names were read in the ANSI code page.
  const std::string include = ReadWide(directory + L"\\Wuerfel aeoess _.inc");
  EXPECT_NE(include.find("\r\n// File: " + ansiDirectory + "\\" + spelt + "\r\n"),
            std::string::npos);
  EXPECT_NE(include.find("#declare SW_Mesh_1 = mesh {"), std::string::npos);
  const std::string scene = ReadWide(directory + L"\\Szene f\u00fcr alle.pov");
  EXPECT_NE(scene.find("#include \"" + spelt + "\"\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tesslar
