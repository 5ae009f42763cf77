// The pictures' mesh2 copies of a run's large includes: the include stays byte for
// byte as without them, each copy declares the include's meshes with the include's
// triangles, and the renders find a copy before its include.

#include "tesslar/picture_includes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine_test_support.h"
#include "tesslar/preview.h"
#include "tesslar/render_job.h"

namespace tesslar {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

using Triangle = std::array<double, 9>;

// An include read back: its declarations in order ("#declare ... = mesh2 {" lines, the
// kind left out), every triangle of its meshes as corner values, and its insides.
struct ReadInclude {
  std::vector<std::string> declarations;
  std::vector<Triangle> triangles;
  int insides = 0;
};

// The numbers between < and > on a line.
std::vector<double> Numbers(std::string_view line) {
  std::vector<double> numbers;
  const std::size_t open = line.find('<');
  const std::size_t close = line.find('>');
  if (open == std::string_view::npos || close == std::string_view::npos) return numbers;
  std::string inner(line.substr(open + 1, close - open - 1));
  for (char& c : inner) {
    if (c == ',') c = ' ';
  }
  const char* at = inner.c_str();
  char* end = nullptr;
  for (double value = std::strtod(at, &end); end != at; value = std::strtod(at, &end)) {
    numbers.push_back(value);
    at = end;
  }
  return numbers;
}

// Both forms as this program writes them: a plain mesh's triangles of three corner
// lines, a mesh2's vertex and face blocks.
ReadInclude Read(const std::string& text) {
  ReadInclude read;
  std::vector<std::array<double, 3>> vertices;
  std::string block;
  std::vector<double> corners;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (line.starts_with("#declare ")) {
      read.declarations.emplace_back(line.substr(0, line.find(" = ")));
      vertices.clear();
    } else if (line.find("inside_vector") != std::string_view::npos) {
      ++read.insides;
    } else if (line.starts_with("   ") && line.ends_with("{\r") && line[3] != ' ') {
      block = std::string(line.substr(3, line.find(' ', 3) - 3));
    } else if (line.starts_with("   }")) {
      block.clear();
    } else if (line.find('<') != std::string_view::npos) {
      const std::vector<double> numbers = Numbers(line);
      if (block == "vertex_vectors") {
        vertices.push_back({numbers.at(0), numbers.at(1), numbers.at(2)});
      } else if (block == "face_indices") {
        Triangle triangle;
        for (std::size_t i = 0; i < 9; ++i) {
          triangle[i] = vertices.at(static_cast<std::size_t>(numbers.at(i / 3)))[i % 3];
        }
        read.triangles.push_back(triangle);
      } else if (block == "triangle") {
        corners.insert(corners.end(), numbers.begin(), numbers.end());
        if (corners.size() == 9) {
          Triangle triangle;
          std::copy(corners.begin(), corners.end(), triangle.begin());
          read.triangles.push_back(triangle);
          corners.clear();
        }
      }
    }
  }
  return read;
}

std::vector<testing::BinaryFacet> BinaryFacets(int count) {
  std::vector<testing::BinaryFacet> facets;
  for (int i = 0; i < count; ++i) {
    const float z = static_cast<float>(i % 97) * 0.5f;
    const float x = static_cast<float>(i / 97);
    facets.push_back({x, 0, z, x + 1, 0, z, x, 1, z + 0.25f});
  }
  return facets;
}

class PictureCopies : public ::testing::Test, protected testing::RunFixture {
 protected:
  RunSettings Settings(bool copies) const {
    RunSettings settings;
    settings.pictureIncludes = copies;
    settings.collectExtents = true;
    return settings;
  }
};

// Text and binary inputs beyond the size, one solid or two, with glass's inside: the
// include is the one a run without copies writes, and its copy holds the same meshes
// with the same triangles in the same order.
TEST_F(PictureCopies, TwinTheLargeIncludesAndLeaveThemAsTheyAre) {
  struct Case {
    const char* what;
    std::string stl;
    bool glass = false;
  };
  const std::vector<Case> cases = {
      {"text, two solids", testing::StlText({"one", "two"}, 1600)},
      {"binary", testing::BinaryStl("solid p", BinaryFacets(11000))},
      {"text with glass", testing::StlText({"glass"}, 3000), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GE(c.stl.size(), kPictureCopyBytes);
    WriteFile(dir / "part.stl", c.stl);
    RunSettings without = Settings(false);
    if (c.glass) without.scene.material = Material::Glass;
    without.scene.fitCamera = c.glass;
    Execute({"part.stl"}, without);
    const std::string plain = testing::WithoutDate(ReadFile(dir / "part.inc"));

    RunSettings with = without;
    with.pictureIncludes = true;
    const RunOutcome outcome = Execute({"part.stl"}, with);
    ASSERT_EQ(outcome.status, RunOutcome::Status::Completed);
    const std::string include = ReadFile(dir / "part.inc");
    EXPECT_EQ(testing::WithoutDate(include), plain);

    ASSERT_NE(outcome.scene.pictureIncludes, nullptr);
    const PictureIncludes& copies = *outcome.scene.pictureIncludes;
    ASSERT_TRUE(copies.Holds("part.inc"));
    const std::string copy = ReadFile(JoinPath(copies.directory(), "part.inc"));
    EXPECT_NE(copy.find(" = mesh2 {"), std::string::npos);
    const ReadInclude original = Read(include);
    const ReadInclude twin = Read(copy);
    EXPECT_EQ(twin.declarations, original.declarations);
    EXPECT_EQ(twin.insides, c.glass ? 1 : 0);
    EXPECT_EQ(twin.insides, original.insides);
    ASSERT_GT(original.triangles.size(), 1000u);
    EXPECT_EQ(twin.triangles, original.triangles);
  }
}

// No copy where the include is small or a mesh2 already, nor without the setting; and
// the copies' directory goes with the last record that holds it.
TEST_F(PictureCopies, LeftOutWhereThereIsNoTwinToGain) {
  WriteFile(dir / "small.stl", testing::StlText({"s"}, 10));
  WriteFile(dir / "large.stl", testing::StlText({"l"}, 3000));

  EXPECT_EQ(Execute({"small.stl"}, Settings(true)).scene.pictureIncludes, nullptr);
  EXPECT_EQ(Execute({"large.stl"}, Settings(false)).scene.pictureIncludes, nullptr);
  RunSettings mesh2 = Settings(true);
  mesh2.output.mesh2 = true;
  EXPECT_EQ(Execute({"large.stl"}, mesh2).scene.pictureIncludes, nullptr);

  std::string directory;
  {
    const RunOutcome outcome = Execute({"small.stl", "large.stl"}, Settings(true));
    ASSERT_NE(outcome.scene.pictureIncludes, nullptr);
    EXPECT_FALSE(outcome.scene.pictureIncludes->Holds("small.inc"));
    EXPECT_TRUE(outcome.scene.pictureIncludes->Holds("large.inc"));
    directory = outcome.scene.pictureIncludes->directory();
    EXPECT_TRUE(fs::exists(directory));
  }
  EXPECT_FALSE(fs::exists(directory));
}

// The scene render's include lines that give a way to an include with a copy name it
// alone, found in the copies first; the others stay, byte for byte.
TEST(NamingPictureCopies, NamesTheCopiedIncludesAlone) {
  PictureIncludes copies;
  copies.Add("gear.inc");
  const std::string scene =
      "#include \"colors.inc\"\r\n"
      "#include \"../parts/gear.inc\"\r\n"
      "#include \"../parts/shaft.inc\"\r\n"
      "#include \"gear.inc\"\r\n"
      "// #include \"../parts/gear.inc\" in a comment stays\r\n"
      "object { SW_Mesh_1 }";
  EXPECT_EQ(NamingPictureCopies(scene, copies),
            "#include \"colors.inc\"\r\n"
            "#include \"gear.inc\"\r\n"
            "#include \"../parts/shaft.inc\"\r\n"
            "#include \"gear.inc\"\r\n"
            "// #include \"../parts/gear.inc\" in a comment stays\r\n"
            "object { SW_Mesh_1 }");
}

#ifndef _WIN32  // links to directories are a POSIX matter here
// Every render of a record with copies reaches them through a link and searches them
// before the includes; without copies the arguments are as they were.
TEST_F(PictureCopies, RendersSearchTheCopiesFirst) {
  WriteFile(dir / "part.stl", testing::StlText({"p"}, 3000));
  RunSettings settings = Settings(true);
  settings.scene.fitCamera = true;
  observer.scenePath = dir / "scene.pov";
  const RunOutcome outcome = Execute({"part.stl"}, settings);
  ASSERT_NE(outcome.scene.pictureIncludes, nullptr);
  const std::string copies = outcome.scene.pictureIncludes->directory();

  const auto searchOrder = [](const std::vector<std::string>& arguments) {
    std::vector<std::string> libraries;
    for (const std::string& argument : arguments) {
      if (argument.starts_with("+L")) libraries.push_back(argument.substr(2));
    }
    return libraries;
  };
  const auto linksTo = [&](const std::string& directory) {
    const fs::path link = fs::path(directory) / kPictureCopiesLink;
    return fs::is_symlink(link) && fs::equivalent(link, copies);
  };

  const PreviewScene preview(outcome.scene, settings.scene, 64, 48);
  EXPECT_EQ(searchOrder(preview.PovRayArguments()),
            (std::vector<std::string>{"copies", "includes"}));
  EXPECT_TRUE(linksTo(preview.directory()));

  const SceneRender render(outcome.scenePath, {}, SceneLook::Classic,
                           outcome.scene.pictureIncludes);
  ASSERT_EQ(render.jobs().size(), 1u);
  EXPECT_EQ(searchOrder(render.jobs().front().arguments),
            (std::vector<std::string>{"copies", "scene"}));
  EXPECT_TRUE(linksTo(render.jobs().front().directory));
  // A transparent studio picture is rendered in layers, each of them from the copies.
  PictureSettings transparent;
  transparent.transparent = true;
  const SceneRender layered(outcome.scenePath, transparent, SceneLook::Studio,
                            outcome.scene.pictureIncludes);
  int povRays = 0;
  for (const ProcessJob& job : layered.jobs()) {
    if (job.program != kPovRayProgram) continue;
    ++povRays;
    EXPECT_EQ(searchOrder(job.arguments), (std::vector<std::string>{"copies", "scene"}));
  }
  EXPECT_EQ(povRays, 3);

  const TurntableRender turntable(outcome.scene, settings.scene, {}, 4, 2, AnimationFormat::Gif);
  for (const ProcessJob& job : turntable.renders()) {
    EXPECT_EQ(searchOrder(job.arguments), (std::vector<std::string>{"copies", "includes"}));
  }
  EXPECT_TRUE(linksTo(turntable.renders().front().directory));

  SceneRecord without = outcome.scene;
  without.pictureIncludes = nullptr;
  const PreviewScene plain(without, settings.scene, 64, 48);
  EXPECT_EQ(searchOrder(plain.PovRayArguments()), (std::vector<std::string>{"includes"}));
}
#endif

}  // namespace
}  // namespace tesslar
