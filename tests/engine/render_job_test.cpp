// The render jobs beyond the preview: the turntable's box and turn, how its frames are
// shared out, the scene render's copy and links, and that their folders go.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "preview/turning_scene.h"
#include "tesslar/render_job.h"

namespace tesslar {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Every corner of raw, turned about the placed up axis through its centre by any angle,
// stays inside the turning box, which touches the circle the farthest corner goes round.
TEST(TurningExtents, HoldEveryAngleOfTheTurn) {
  const Extents raw{{0, 0, 0}, {4, 1, 2}};
  for (const bool zUp : {false, true}) {
    SCOPED_TRACE(zUp ? "Z up" : "Y up");
    SceneOptions placement;
    placement.zUp = zUp;
    placement.scale = 10;  // the same on every axis: it changes nothing here
    const Extents turning = TurningExtents(raw, placement);
    const std::size_t up = zUp ? 2 : 1;
    const std::size_t a = 0;
    const std::size_t b = zUp ? 1 : 2;
    EXPECT_EQ(turning.min[up], raw.min[up]);
    EXPECT_EQ(turning.max[up], raw.max[up]);
    const Vector3 center = raw.Center();
    for (const std::size_t axis : {a, b}) {
      EXPECT_DOUBLE_EQ(turning.max[axis] - center[axis], std::sqrt(4.0 + (zUp ? 0.25 : 1.0)));
      EXPECT_DOUBLE_EQ(center[axis] - turning.min[axis], turning.max[axis] - center[axis]);
    }
    for (int step = 0; step < 36; ++step) {
      const double angle = step * std::numbers::pi / 18;
      for (int corner = 0; corner < 8; ++corner) {
        const double u = ((corner & 1) != 0 ? raw.max[a] : raw.min[a]) - center[a];
        const double v = ((corner & 2) != 0 ? raw.max[b] : raw.min[b]) - center[b];
        const double turnedA = center[a] + u * std::cos(angle) - v * std::sin(angle);
        const double turnedB = center[b] + u * std::sin(angle) + v * std::cos(angle);
        EXPECT_LE(turnedA, turning.max[a] + 1e-12);
        EXPECT_GE(turnedA, turning.min[a] - 1e-12);
        EXPECT_LE(turnedB, turning.max[b] + 1e-12);
        EXPECT_GE(turnedB, turning.min[b] - 1e-12);
      }
    }
  }
  EXPECT_TRUE(TurningExtents(Extents{}, SceneOptions{}).Empty());
}

// Only the camera and the lights the scene uses turn: not a declared one (its use
// turns), not one inside an object, nor the words in comments and strings.
TEST(TurnedWithClock, TurnsTheTopLevelCameraAndLightsOnly) {
  const std::string scene = testing::Crlf(
      "// camera { in a comment }\n"
      "/* light_source { 0 } */\n"
      "#declare Lamp = light_source { <1, 2, 3> color White }\n"
      "camera {\n"
      "  location <0, 1, -4>\n"
      "  look_at <0, 0, 0>\n"
      "}\n"
      "light_source { Lamp }\n"
      "light_source\n"
      "{\n"
      "  0*x\n"
      "  translate <1, 2, 3> // a } in a comment\n"
      "}\n"
      "object { union { light_source { 0 } } }\n"
      "#debug \"camera {\"\n");
  const std::string turn = "translate <-1, -2, -3> rotate <0, -360*clock, 0> translate <1, 2, 3>";
  EXPECT_EQ(TurnedWithClock(scene, {1, 2, 3}, 0.0),
            testing::Crlf("// camera { in a comment }\n"
                          "/* light_source { 0 } */\n"
                          "#declare Lamp = light_source { <1, 2, 3> color White }\n"
                          "camera {\n"
                          "  location <0, 1, -4>\n"
                          "  look_at <0, 0, 0>\n"
                          "  " +
                          turn +
                          "\n"
                          "}\n"
                          "light_source { Lamp " +
                          turn +
                          " }\n"
                          "light_source\n"
                          "{\n"
                          "  0*x\n"
                          "  translate <1, 2, 3> // a } in a comment\n"
                          "  " +
                          turn +
                          "\n"
                          "}\n"
                          "object { union { light_source { 0 } } }\n"
                          "#debug \"camera {\"\n"));
}

#ifndef _WIN32  // TMPDIR and links to directories are a POSIX matter here

// The last count items of a list.
std::vector<std::string> After(const std::vector<std::string>& list, std::size_t count) {
  return {list.end() - static_cast<std::ptrdiff_t>(count), list.end()};
}

// Runs with TMPDIR in a directory of its own, to see the folders come and go.
class RenderJob : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* const before = std::getenv("TMPDIR");
    if (before != nullptr) previous_ = before;
    setenv("TMPDIR", tmp.path().c_str(), 1);
    WriteFile(parts / "a.inc", "#declare SW_Mesh_1 = sphere { 0, 1 }\r\n");
    record.path = parts / "scene.pov";
    record.includeDirectory = parts.path();
    SceneMesh& mesh = record.meshes.emplace_back();
    mesh.identifier = "SW_Mesh_1";
    mesh.includePath = parts / "a.inc";
    mesh.extents = Extents{{0, 0, 0}, {4, 1, 2}};
  }
  void TearDown() override {
    if (previous_.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", previous_.c_str(), 1);
    }
  }

  TempDir tmp;
  TempDir parts;
  SceneRecord record;

 private:
  std::string previous_;
};

// Every frame once, in runs that follow each other, as evenly as the processes allow:
// a few processes a core, never more than frames, their threads sharing the cores.
TEST_F(RenderJob, TurntableSharesItsFramesOutInRuns) {
  struct Case {
    int frames, cores;
    std::vector<std::pair<int, int>> runs;
    int side = 1000;   // of a square picture
    int expected = 0;  // processes started; 0: the fewer of frames and processes the cores take
    int threads = 1;   // each process's
  };
  constexpr int kPerCore = kTurntableProcessesPerCore;
  for (const Case& c :
       {Case{36, 15, {}}, Case{4, 15, {}, 1000, 0, 3}, Case{7, 1, {{1, 3}, {4, 5}, {6, 7}}},
        Case{2, 1, {{1, 1}, {2, 2}}}, Case{100, 4, {}}, Case{36, 8, {}},
        // Large pictures: fewer side by side, their memory bounded.
        Case{36, 15, {}, 4096, 4, 3}, Case{36, 15, {{1, 36}}, 16384, 1, 15}}) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames, " + std::to_string(c.cores) + " cores, " +
                 std::to_string(c.side));
    PictureSettings settings;
    settings.width = settings.height = c.side;
    const TurntableRender turntable(record, SceneOptions{}, settings, c.frames, c.cores,
                                    AnimationFormat::Gif);
    const auto& renders = turntable.renders();
    const int count = c.expected != 0 ? c.expected : std::min(c.frames, kPerCore * c.cores);
    ASSERT_EQ(renders.size(), static_cast<std::size_t>(count));
    int next = 1;
    std::vector<std::pair<int, int>> runs;
    for (const ProcessJob& job : renders) {
      const auto value = [&](const std::string& prefix) {
        for (const std::string& argument : job.arguments) {
          if (argument.rfind(prefix, 0) == 0) return std::stoi(argument.substr(prefix.size()));
        }
        ADD_FAILURE() << "no " << prefix;
        return 0;
      };
      const int first = value("+SF");
      const int last = value("+EF");
      EXPECT_EQ(first, next);
      EXPECT_LE(last - first + 1, (c.frames + count - 1) / count);
      EXPECT_GE(last - first + 1, c.frames / count);
      EXPECT_EQ(value("+KFF"), c.frames);
      EXPECT_EQ(value("+WT"), c.threads);
      EXPECT_EQ(job.outputs.size(), static_cast<std::size_t>(last - first + 1));
      runs.emplace_back(first, last);
      next = last + 1;
    }
    EXPECT_EQ(next, c.frames + 1);
    if (!c.runs.empty()) {
      EXPECT_EQ(runs, c.runs);
    }
  }
}

// A large part's POV-Rays hold its meshes: more than one a core only while they fit
// beside each other.
TEST_F(RenderJob, TurntableOfALargePartRendersFewerPovRaysSideBySide) {
  struct Case {
    std::uintmax_t includeBytes;
    int cores;
    std::size_t expected;
  };
  for (const Case& c :
       {Case{500 << 20, 4, 4}, Case{100 << 20, 2, 4}, Case{100 << 20, 8, 8}, Case{1 << 20, 2, 6}}) {
    SCOPED_TRACE(std::to_string(c.includeBytes) + " bytes, " + std::to_string(c.cores) + " cores");
    fs::resize_file(parts / "a.inc", c.includeBytes);  // sparse: nothing is written
    const TurntableRender turntable(record, SceneOptions{}, PictureSettings{}, 36, c.cores,
                                    AnimationFormat::Gif);
    EXPECT_EQ(turntable.renders().size(), c.expected);
  }
}

TEST_F(RenderJob, TurntableSceneTurnsAndItsFolderGoes) {
  std::string folder;
  {
    PictureSettings settings;
    settings.transparent = true;
    const TurntableRender turntable(record, SceneOptions{}, settings, 12, 4, AnimationFormat::Gif);
    folder = turntable.renders().front().directory;
    EXPECT_EQ(fs::path(folder).parent_path(), fs::path(tmp.path()));
    EXPECT_EQ(fs::read_symlink(fs::path(folder) / "includes"), fs::path(parts.path()));
    const std::string scene = ReadFile(JoinPath(folder, "turntable.pov"));
    EXPECT_NE(scene.find("#include \"a.inc\""), std::string::npos);
    // The camera and the light go round the middle of the part.
    const std::string turn =
        "  translate <-2, -0.5, -1> rotate <0, -360*clock, 0> translate <2, 0.5, 1>\r\n}";
    std::size_t turns = 0;
    for (std::size_t at = scene.find(turn); at != std::string::npos;
         at = scene.find(turn, at + 1)) {
      ++turns;
    }
    EXPECT_EQ(turns, 2u);
    EXPECT_EQ(scene.find("-360*clock"), scene.find(turn) + turn.find("-360*clock"));
    const ProcessJob& frame = turntable.renders().front();
    EXPECT_EQ(frame.outputs.front(), JoinPath(folder, "frame01.png"));
    // ffmpeg: a palette from all frames, then each frame mapped to it undithered.
    const std::vector<ProcessJob>& join = turntable.assembly();
    ASSERT_EQ(join.size(), 2u);
    const std::vector<std::string> frames = {"-framerate", "12", "-start_number",
                                             "1",          "-i", "frame%02d.png"};
    for (const ProcessJob& step : join) {
      EXPECT_EQ(step.program, "ffmpeg");
      EXPECT_NE(
          std::search(step.arguments.begin(), step.arguments.end(), frames.begin(), frames.end()),
          step.arguments.end());
    }
    EXPECT_EQ(After(join[0].arguments, 3),
              (std::vector<std::string>{"-vf", "palettegen=stats_mode=full", "palette.png"}));
    EXPECT_EQ(join[0].outputs, std::vector<std::string>{JoinPath(folder, "palette.png")});
    EXPECT_EQ(After(join[1].arguments, 9),
              (std::vector<std::string>{"-i", "palette.png", "-lavfi", "paletteuse=dither=none",
                                        "-gifflags", "-offsetting-transdiff", "-loop", "0",
                                        "turntable.gif"}));
    EXPECT_EQ(join[1].outputs, std::vector<std::string>{JoinPath(folder, "turntable.gif")});
    // Without ffmpeg, convert; transparent frames are cleared before the next, which
    // would else show through.
    ASSERT_EQ(turntable.convertAssembly().size(), 1u);
    const ProcessJob& convert = turntable.convertAssembly().front();
    EXPECT_EQ(convert.program, "convert");
    EXPECT_EQ(std::vector<std::string>(convert.arguments.begin(), convert.arguments.begin() + 6),
              (std::vector<std::string>{"-delay", "1x12", "-loop", "0", "-dispose", "background"}));
    EXPECT_EQ(convert.arguments.back(), "turntable.gif");
    // One palette from all frames, undithered.
    EXPECT_EQ(convert.arguments.at(6), "+dither");
    EXPECT_EQ(convert.arguments.at(convert.arguments.size() - 2), "+remap");
    EXPECT_EQ(convert.arguments.at(convert.arguments.size() - 3), "frame12.png");
    EXPECT_EQ(convert.outputs, join[1].outputs);
  }
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::exists(parts / "a.inc"));  // the link went, not what it named

  const TurntableRender video(record, SceneOptions{}, PictureSettings{}, 100, 1,
                              AnimationFormat::Mp4);
  ASSERT_EQ(video.assembly().size(), 1u);
  EXPECT_TRUE(video.convertAssembly().empty());
  const ProcessJob& encoder = video.assembly().front();
  EXPECT_EQ(encoder.program, "ffmpeg");
  EXPECT_NE(std::find(encoder.arguments.begin(), encoder.arguments.end(), "frame%03d.png"),
            encoder.arguments.end());
  EXPECT_EQ(video.renders().back().outputs.back(), JoinPath(encoder.directory, "frame100.png"));
}

TEST_F(RenderJob, SceneRenderRendersACopyThatFindsTheIncludesThroughALink) {
  WriteFile(parts / "my scene.pov", "#include \"a.inc\"\r\n");
  std::string folder;
  {
    const SceneRender render(parts / "my scene.pov", PictureSettings{});
    folder = render.jobs().front().directory;
    EXPECT_EQ(ReadFile(JoinPath(folder, "render.pov")), "#include \"a.inc\"\r\n");
    EXPECT_EQ(fs::read_symlink(fs::path(folder) / "scene"), fs::path(parts.path()));
    const std::vector<std::string>& arguments = render.jobs().front().arguments;
    EXPECT_EQ(std::vector<std::string>(arguments.begin(), arguments.begin() + 6),
              (std::vector<std::string>{"+Irender.pov", "+Orender.png", "+FN", "+W1280", "+H960",
                                        "+Lscene"}));
    EXPECT_EQ(render.ImagePath(), JoinPath(folder, "render.png"));
  }
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::exists(parts / "my scene.pov"));
}

#endif

TEST(ThumbnailName, IsTheInputsNameWithPng) {
  EXPECT_EQ(ThumbnailName("gear.stl"), "gear.png");
  EXPECT_EQ(ThumbnailName("Halter.links.STL"), "Halter.links.png");
  EXPECT_EQ(ThumbnailName("gear"), "gear.png");
}

}  // namespace
}  // namespace tesslar
