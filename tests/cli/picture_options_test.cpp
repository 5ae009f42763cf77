// The pictures after a run (--render, --turntable, --thumbnails), rendered by stand-ins
// for POV-Ray, convert and ffmpeg that record how they were started, and by the real
// programs at a tiny size where they are installed.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "converter_process.h"
#include "engine_test_support.h"
#include "tesslar/render_job.h"

namespace {

namespace fs = std::filesystem;
using tesslar::cli_testing::Convert;
using tesslar::cli_testing::Quoted;
using tesslar::cli_testing::Result;
using tesslar::cli_testing::StartConverter;
using tesslar::testing::ReadFile;
using tesslar::testing::WriteFile;

// A POV-Ray that writes its working directory and arguments to a file of its own, one
// a line, and the pictures its arguments ask for: one, or the frames of its run of an
// animation, each followed by the line that ends a frame's statistics.
const std::string kRecordingPovRay =
    "{ pwd; printf '%s\\n' \"$@\"; } >\"$0.args.$$\"\n"
    "out=; first=; last=; frames=\n"
    "for a; do case \"$a\" in +O*) out=\"${a#+O}\";; +SF*) first=\"${a#+SF}\";;\n"
    "  +EF*) last=\"${a#+EF}\";; +KFF*) frames=\"${a#+KFF}\";; esac; done\n"
    "if [ -z \"$frames\" ]; then printf 'PNG' >\"$out\"; exit 0; fi\n"
    "k=$first\n"
    "while [ \"$k\" -le \"$last\" ]; do\n"
    "  printf 'PNG' >\"$(printf \"%s%0${#frames}d.png\" \"${out%.png}\" \"$k\")\"\n"
    "  echo 'Render Time:'; k=$((k + 1))\n"
    "done\n";

// A convert or ffmpeg that records its arguments, each call's after the last one's and
// an empty line, and writes its last one, the output.
const std::string kRecordingJoiner =
    "printf '%s\\n' \"$@\" '' >>\"$0.args\"\nfor last; do :; done\nprintf 'MOVIE' >\"$last\"\n";

class Pictures : public tesslar::cli_testing::StandInTest {
 protected:
  // The converter on the part with these options, quiet unless told.
  Result Run(const std::string& options, const std::string& more = "") {
    return Convert(
        dir, "-q -o " + Quoted(scene) + " " + options + " " + Quoted(parts + "/a b.stl") + more,
        "/dev/null", Environment());
  }

  // What each POV-Ray that ran was given: its working directory, then its arguments.
  std::vector<std::vector<std::string>> PovRayCalls() const {
    std::vector<std::vector<std::string>> calls;
    for (const auto& entry : fs::directory_iterator(bin)) {
      if (entry.path().filename().string().rfind("povray.args.", 0) != 0) continue;
      std::istringstream lines(ReadFile(entry.path().string()));
      std::vector<std::string>& call = calls.emplace_back();
      for (std::string line; std::getline(lines, line);) call.push_back(line);
    }
    return calls;
  }

  // The arguments of each call of the joiner, in turn.
  std::vector<std::vector<std::string>> JoinerCalls(const std::string& program) const {
    std::istringstream lines(ReadFile(bin + "/" + program + ".args"));
    std::vector<std::vector<std::string>> calls(1);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) {
        calls.emplace_back();
      } else {
        calls.back().push_back(line);
      }
    }
    calls.pop_back();
    return calls;
  }
};

std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

std::vector<std::string> After(const std::vector<std::string>& call, std::size_t count) {
  return {call.end() - static_cast<std::ptrdiff_t>(count), call.end()};
}

// The scene as written, in a copy beside a link to its directory, at the size and the
// quality asked for; the picture is copied out and the folder goes.
TEST_F(Pictures, RenderGetsTheSceneSizeQualityAndAlpha) {
  const struct {
    std::string options;
    std::vector<std::string> last;
  } cases[] = {
      {"--quality entwurf", {"+A0.3", "+AM1", "+R2", "Declare=Tesslar_Quality=0"}},
      {"", {"+A0.1", "+AM2", "+R3", "Declare=Tesslar_Quality=1"}},
      {"--quality hoch --transparent",
       {"+A0.05", "+AM2", "+R3", "Declare=Tesslar_Quality=2", "+UA",
        "Declare=Tesslar_Transparent=1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    fs::remove_all(bin);
    fs::create_directory(bin);
    // The copy reads the include through the link, as the scene does beside it.
    StandIn(
        "cat 'scene/a b.inc' >/dev/null || exit 3\n"
        "grep -q '^#include \"a b.inc\"' render.pov || exit 4\n" +
        kRecordingPovRay);
    const Result result =
        Run("--size 320x200 --render " + Quoted(parts + "/r.png") + " " + c.options);
    ASSERT_EQ(result.status, 0) << result.err;
    const auto calls = PovRayCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][0].rfind(tmp + "/tesslar-render-", 0), 0u);
    EXPECT_EQ(std::vector<std::string>(calls[0].begin() + 1, calls[0].begin() + 10),
              (std::vector<std::string>{"+Irender.pov", "+Orender.png", "+FN", "+W320", "+H200",
                                        "+Lscene", "-D", "-P", "+V"}));
    EXPECT_EQ(After(calls[0], c.last.size()), c.last);
    EXPECT_EQ(calls[0].size(), 10 + c.last.size());
    EXPECT_EQ(ReadFile(parts + "/r.png"), "PNG");
    EXPECT_TRUE(TmpIsEmpty());
  }
  EXPECT_EQ(PartsEntries(), (std::vector<std::string>{"a b.inc", "a b.stl", "r.png", "scene.pov"}));
}

// A few POV-Rays a core, each a run of the frames that follows the last; ffmpeg joins
// them all in order, after a palette of them all.
TEST_F(Pictures, TurntableSharesTheFramesOutOverAFewPovRaysACore) {
  StandIn(kRecordingPovRay);
  StandIn(kRecordingJoiner, "ffmpeg");
  const int frames = 40;
  const Result result =
      Run("--turntable " + Quoted(parts + "/t.gif") + " --frames 40 --size 64x48");
  ASSERT_EQ(result.status, 0) << result.err;

  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const auto calls = PovRayCalls();
  ASSERT_EQ(calls.size(),
            std::min<std::size_t>(tesslar::kTurntableProcessesPerCore * cores, frames));
  std::map<int, int> runs;  // first frame to last
  for (const auto& call : calls) {
    EXPECT_EQ(call[0].rfind(tmp + "/tesslar-turntable-", 0), 0u);
    EXPECT_EQ(std::vector<std::string>(call.begin() + 1, call.begin() + 15),
              (std::vector<std::string>{"+Iturntable.pov", "+Oframe.png", "+FN", "+W64", "+H48",
                                        "+Lincludes", "-D", "-P", "+V", "+KFI1", "+KFF40", "+KI0",
                                        "+KF1", "+KC"}));
    const int first = std::stoi(call.at(15).substr(3));
    const int last = std::stoi(call.at(16).substr(3));
    EXPECT_EQ(call.at(15).substr(0, 3), "+SF");
    EXPECT_EQ(call.at(16).substr(0, 3), "+EF");
    EXPECT_EQ(call.at(17).substr(0, 3), "+WT");
    EXPECT_EQ(After(call, 4),
              (std::vector<std::string>{"+A0.1", "+AM2", "+R3", "Declare=Tesslar_Quality=1"}));
    runs[first] = last;
  }
  int next = 1;
  for (const auto& [first, last] : runs) {
    EXPECT_EQ(first, next);
    EXPECT_GE(last, first);
    EXPECT_LE(last - first + 1,
              (frames + static_cast<int>(calls.size()) - 1) / static_cast<int>(calls.size()));
    next = last + 1;
  }
  EXPECT_EQ(next, frames + 1);

  const std::vector<std::string> read = {"-nostdin",   "-y",           "-loglevel",     "error",
                                         "-framerate", "12",           "-start_number", "1",
                                         "-i",         "frame%02d.png"};
  const auto joins = JoinerCalls("ffmpeg");
  ASSERT_EQ(joins.size(), 2u);
  EXPECT_EQ(joins[0], Joined(read, {"-vf", "palettegen=stats_mode=full", "palette.png"}));
  EXPECT_EQ(joins[1],
            Joined(read, {"-i", "palette.png", "-lavfi", "paletteuse=dither=none", "-gifflags",
                          "-offsetting-transdiff", "-loop", "0", "turntable.gif"}));
  EXPECT_EQ(ReadFile(parts + "/t.gif"), "MOVIE");
  EXPECT_TRUE(TmpIsEmpty());
}

// Without ffmpeg, convert joins the frames of a GIF, in order.
TEST_F(Pictures, TurntableGifWithoutFfmpegIsJoinedByConvert) {
  StandIn(kRecordingPovRay);
  StandIn(kRecordingJoiner, "convert");
  const Result result = Convert(
      dir,
      "-q -o " + Quoted(scene) + " --turntable t.gif --frames 12 " + Quoted(parts + "/a b.stl"),
      "/dev/null", "TMPDIR=" + Quoted(tmp) + " PATH=" + Quoted(bin));
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> joined = {"-delay", "1x12", "-loop", "0", "+dither"};
  for (int k = 1; k <= 12; ++k)
    joined.push_back((k < 10 ? "frame0" : "frame") + std::to_string(k) + ".png");
  joined.insert(joined.end(), {"+remap", "turntable.gif"});
  EXPECT_EQ(JoinerCalls("convert"), std::vector<std::vector<std::string>>{joined});
  EXPECT_EQ(ReadFile(dir / "t.gif"), "MOVIE");
  EXPECT_TRUE(TmpIsEmpty());
}

// Terabytes of frames are refused before the first is rendered, with the figures; the
// run's files are written all the same.
TEST_F(Pictures, PicturesThatCannotFitAreRefusedBeforeTheFirstFrame) {
  StandIn(kRecordingPovRay);
  StandIn(kRecordingJoiner, "convert");
  for (const auto& [options, needs] :
       {std::pair<std::string, std::string>{
            "--turntable " + Quoted(parts + "/t.gif") + " --frames 3600 --size 16384x16384",
            "Die Drehanimation braucht"},
        // Beside the turntable's frames, in the same file system, the picture.
        {"--render " + Quoted(parts + "/r.png") + " --turntable " + Quoted(parts + "/t.mp4") +
             " --frames 3600 --size 16384x16384",
         "Die Bilder brauchen"}}) {
    SCOPED_TRACE(options);
    const Result result = Run(options);
    EXPECT_EQ(result.status, 2);
    const std::string start = "tesslar-convert: " + needs + " etwa ";
    EXPECT_EQ(result.err.rfind(start, 0), 0u) << result.err;
    EXPECT_NE(result.err.find(" TB in " + tmp + ", frei sind "), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(PovRayCalls().empty());
    EXPECT_TRUE(TmpIsEmpty());
    EXPECT_EQ(PartsEntries(), (std::vector<std::string>{"a b.inc", "a b.stl", "scene.pov"}));
  }
}

TEST_F(Pictures, TurntableVideoIsJoinedByFfmpeg) {
  StandIn(kRecordingPovRay);
  StandIn(kRecordingJoiner, "ffmpeg");
  const Result result = Run("--turntable " + Quoted(parts + "/t.mp4") + " --frames 4 --size 65x49");
  ASSERT_EQ(result.status, 0) << result.err;
  const auto calls = JoinerCalls("ffmpeg");
  ASSERT_EQ(calls.size(), 1u);
  const std::vector<std::string>& arguments = calls.front();
  const auto has = [&](const std::vector<std::string>& run) {
    return std::search(arguments.begin(), arguments.end(), run.begin(), run.end()) !=
           arguments.end();
  };
  EXPECT_TRUE(has({"-framerate", "12", "-start_number", "1", "-i", "frame%01d.png"}));
  EXPECT_TRUE(has({"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
  EXPECT_TRUE(has({"-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2"}));
  EXPECT_EQ(arguments.back(), "turntable.mp4");
  EXPECT_EQ(ReadFile(parts + "/t.mp4"), "MOVIE");
  EXPECT_TRUE(TmpIsEmpty());
}

// One picture per converted input, each of its own part, named after it, in a
// directory made for them; a missing input has none.
TEST_F(Pictures, ThumbnailsNameEachInputsPart) {
  StandIn("grep '^#include \"' preview.pov | grep -v colors.inc | tr -d '\\r' >\"$0.inc.$$\"\n" +
          kRecordingPovRay);
  WriteFile(parts + "/c.stl", ReadFile(parts + "/a b.stl"));
  const std::string thumbs = parts + "/th/sub";
  const Result result = Run("--thumbnails " + Quoted(thumbs) + " --size 80x60 --quality entwurf",
                            " " + Quoted(parts + "/c.stl") + " " + Quoted(parts + "/gone.stl"));
  EXPECT_EQ(result.status, 1) << result.err;  // for the missing input
  const auto calls = PovRayCalls();
  ASSERT_EQ(calls.size(), 2u);
  for (const auto& call : calls) {
    EXPECT_EQ(call[0].rfind(tmp + "/tesslar-preview-", 0), 0u);
    EXPECT_NE(std::find(call.begin(), call.end(), "+W80"), call.end());
    EXPECT_EQ(After(call, 4),
              (std::vector<std::string>{"+A0.3", "+AM1", "+R2", "Declare=Tesslar_Quality=0"}));
  }
  // Each scene holds its own part only.
  std::vector<std::string> includes;
  for (const auto& entry : fs::directory_iterator(bin)) {
    if (entry.path().filename().string().rfind("povray.inc.", 0) == 0) {
      includes.push_back(ReadFile(entry.path().string()));
    }
  }
  std::sort(includes.begin(), includes.end());
  EXPECT_EQ(includes, (std::vector<std::string>{"#include \"a b.inc\"\n", "#include \"c.inc\"\n"}));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(thumbs)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a b.png", "c.png"}));
  EXPECT_TRUE(TmpIsEmpty());
}

// A failure names the picture and the program and what it said; nothing of it is left,
// and the run's files stay.
TEST_F(Pictures, FailureNamesThePictureAndLeavesNothing) {
  const std::string failing =
      "echo \"File 'x.pov' line 3: Parse Error: Expected 'object'\" >&2\nexit 1\n";
  const std::string thumbnail = dir / "th/a b.png";
  const struct {
    std::string options;
    std::string povRay, joiner, joinerScript;  // stand-ins; none where empty
    std::string message;
  } cases[] = {
      {"--render r.png", failing, "", "",
       "Bild misslungen, POV-Ray meldet: File 'x.pov' line 3: Parse Error: Expected 'object'"},
      {"--render r.png", "", "", "",
       "Bild nicht möglich: POV-Ray (povray) ist nicht installiert oder nicht im PATH"},
      {"--turntable t.gif --frames 6", "case \"$*\" in *+SF1*) exit 9;; esac\n" + kRecordingPovRay,
       "ffmpeg", kRecordingJoiner,
       "Drehanimation misslungen, POV-Ray meldet: POV-Ray endete mit Status 9 ohne Bild"},
      {"--turntable t.gif", kRecordingPovRay, "", "",
       "Drehanimation nicht möglich: ffmpeg ist nicht installiert oder nicht im PATH"},
      {"--turntable t.mp4", kRecordingPovRay, "", "",
       "Drehanimation nicht möglich: ffmpeg ist nicht installiert oder nicht im PATH"},
      {"--turntable t.gif", kRecordingPovRay, "convert",
       "echo \"convert: improper image header \\`frame01.png'\" >&2\nexit 1\n",
       "Drehanimation misslungen, convert meldet: convert: improper image header `frame01.png'"},
      {"--turntable t.mp4", kRecordingPovRay, "ffmpeg", "exit 1\n",
       "Drehanimation misslungen, ffmpeg meldet: ffmpeg endete mit Status 1 ohne Bild"},
      {"--thumbnails th", failing, "", "",
       "Miniaturbild " + thumbnail +
           " misslungen, POV-Ray meldet: File 'x.pov' line 3: Parse Error: Expected 'object'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options + " " + c.message);
    fs::remove_all(bin);
    fs::create_directory(bin);
    if (!c.povRay.empty()) StandIn(c.povRay);
    if (!c.joiner.empty()) StandIn(c.joinerScript, c.joiner);
    // Only the stand-ins: no convert or ffmpeg of the system's, but a shell to run them.
    const Result result =
        Convert(dir, "-q -o " + Quoted(scene) + " " + c.options + " " + Quoted(parts + "/a b.stl"),
                "/dev/null", "TMPDIR=" + Quoted(tmp) + " PATH=" + Quoted(bin));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "tesslar-convert: " + c.message + "\n");
    EXPECT_EQ(PartsEntries(), (std::vector<std::string>{"a b.inc", "a b.stl", "scene.pov"}));
    EXPECT_FALSE(fs::exists(dir / "r.png") || fs::exists(dir / "t.gif") ||
                 fs::exists(dir / "t.mp4") || fs::exists(dir / "th"));
    EXPECT_TRUE(TmpIsEmpty());
  }
  // The joiner is looked for before any frame is rendered.
  fs::remove_all(bin);
  fs::create_directory(bin);
  StandIn(kRecordingPovRay);
  EXPECT_EQ(Convert(dir, "-q --turntable t.gif " + Quoted(parts + "/a b.stl"), "/dev/null",
                    "TMPDIR=" + Quoted(tmp) + " PATH=" + Quoted(bin))
                .status,
            2);
  EXPECT_EQ(PovRayCalls().size(), 0u);
}

// Without a converted file the scene is left as it was: there is nothing to render.
TEST_F(Pictures, NothingConvertedRendersNothing) {
  StandIn(kRecordingPovRay);
  StandIn(kRecordingJoiner, "ffmpeg");
  const Result result = Convert(dir, "-q --render r.png --turntable t.gif --thumbnails th gone.stl",
                                "/dev/null", Environment());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(PovRayCalls().size(), 0u);
  EXPECT_FALSE(fs::exists(dir / "r.png") || fs::exists(dir / "t.gif") || fs::exists(dir / "th"));
}

// Not quiet, the converter says what it renders; on a terminal (script(1) gives it one)
// a line counts the frames done over all the POV-Rays.
TEST_F(Pictures, TurntableCountsTheFramesOnATerminal) {
  StandIn(kRecordingPovRay);
  StandIn(kRecordingJoiner, "ffmpeg");
  const std::string arguments = "-o " + Quoted(scene) + " --turntable t.gif --frames 4 " +
                                Quoted(parts + "/a b.stl") + " </dev/null";
  const Result plain = Convert(dir, arguments, "/dev/null", Environment());
  EXPECT_EQ(plain.status, 0);
  EXPECT_NE(plain.err.find("\ntesslar-convert: Drehanimation wird gerendert …\n"),
            std::string::npos)
      << plain.err;
  EXPECT_EQ(plain.err.find("Bild "), std::string::npos);

  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  const std::string out = dir / ".terminal";
  const std::string command = "cd " + Quoted(dir.path()) + " && " + Environment() +
                              " script -qec " + Quoted("'" TESSLAR_CONVERT "' " + arguments) +
                              " /dev/null </dev/null >" + Quoted(out);
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string shown = ReadFile(out);
  std::string counted;
  for (int k = 0; k <= 4; ++k) counted += "\rBild " + std::to_string(k) + " von 4\x1b[K";
  EXPECT_NE(shown.find(counted + "\r\x1b[K"), std::string::npos) << shown;
  EXPECT_EQ(ReadFile(dir / "t.gif"), "MOVIE");
}

// A signal while the frames render ends every POV-Ray and removes the turntable's
// folder with all the frames in it; the converter ends as the signal says.
TEST_F(Pictures, SignalDuringTheFramesEndsEveryPovRayAndRemovesTheFrames) {
  // Leaves a frame and a state file as POV-Ray does, then sleeps as the process that
  // was started.
  StandIn(
      "for a; do case \"$a\" in +SF*) k=\"${a#+SF}\";; esac; done\n"
      "printf x >\"frame$k.png\"\nprintf x >\"frame$k.pov-state\"\n"
      "echo $$ >\"$0.pid.$$.new\"\nmv \"$0.pid.$$.new\" \"$0.pid.$$\"\nexec sleep 60\n");
  StandIn(kRecordingJoiner, "ffmpeg");
  const int frames = 4;
  const std::size_t processes =
      std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), frames);
  const std::string animation = parts + "/t.gif";
  tesslar::testing::ChildProcess converter = StartConverter(
      {"-q", "--turntable", animation, "--frames", std::to_string(frames), parts + "/a b.stl"},
      EnvironmentList());
  ASSERT_TRUE(converter.Started());
  std::vector<int> povRays;
  for (int i = 0; i < 1000 && povRays.size() < processes; ++i) {
    povRays.clear();
    for (const auto& entry : fs::directory_iterator(bin)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("povray.pid.", 0) == 0 && name.find(".new") == std::string::npos) {
        povRays.push_back(std::stoi(ReadFile(entry.path().string())));
      }
    }
    if (povRays.size() < processes) usleep(10000);
  }
  ASSERT_EQ(povRays.size(), processes) << "the stand-ins did not all start";
  EXPECT_FALSE(TmpIsEmpty());
  ASSERT_TRUE(converter.Signal(SIGTERM));
  EXPECT_TRUE(tesslar::testing::EndedBySignal(converter.Wait(), SIGTERM));
  for (const int povRay : povRays) EXPECT_NE(kill(povRay, 0), 0) << povRay;
  EXPECT_TRUE(TmpIsEmpty());
  EXPECT_FALSE(fs::exists(animation));
}

// Killed outright while POV-Ray renders, the converter leaves its render directory to
// the POV-Ray that goes on in it: the next run keeps it while that lives, and removes
// it, saying so, once it has gone.
TEST_F(Pictures, RenderDirectoryOfAKilledRunIsRemovedOnceNothingHoldsIt) {
  StandIn("echo $$ >\"$0.pid.new\"\nmv \"$0.pid.new\" \"$0.pid\"\nexec sleep 60\n");
  tesslar::testing::ChildProcess converter =
      StartConverter({"-q", "--render", parts + "/r.png", parts + "/a b.stl"}, EnvironmentList());
  ASSERT_TRUE(converter.Started());
  for (int i = 0; i < 1000 && !fs::exists(bin + "/povray.pid"); ++i) usleep(10000);
  ASSERT_TRUE(fs::exists(bin + "/povray.pid")) << "the stand-in did not start";
  const pid_t povRay = std::stoi(ReadFile(bin + "/povray.pid"));
  EXPECT_TRUE(tesslar::testing::EndedBySignal(converter.Stop(SIGKILL), SIGKILL));
  EXPECT_FALSE(TmpIsEmpty());

  StandIn(kRecordingPovRay);
  const std::string told =
      "tesslar-convert: Entfernt, was abgebrochene Läufe hinterlassen "
      "haben: 1 temporäres Verzeichnis\n";
  const Result whileHeld = Run("--render " + Quoted(parts + "/r.png"));
  EXPECT_EQ(whileHeld.status, 0) << whileHeld.err;
  EXPECT_EQ(whileHeld.err.find(told), std::string::npos) << whileHeld.err;
  EXPECT_FALSE(TmpIsEmpty());

  ASSERT_EQ(kill(povRay, SIGKILL), 0);
  const std::string cwd = "/proc/" + std::to_string(povRay) + "/cwd";
  const auto rendering = [&] {
    std::error_code error;
    return !fs::read_symlink(cwd, error).empty();
  };
  for (int i = 0; i < 1000 && rendering(); ++i) usleep(10000);
  const Result after = Run("--render " + Quoted(parts + "/r.png"));
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(after.err, told);
  EXPECT_TRUE(TmpIsEmpty());
  EXPECT_EQ(Run("--render " + Quoted(parts + "/r.png")).err, "");
}

// ---- the real programs, at a tiny size ------------------------------------------------

bool Have(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Where the shell finds program.
std::string Which(const std::string& program) {
  std::string found;
  if (FILE* pipe = popen(("command -v " + program).c_str(), "r")) {
    char line[4096];
    if (std::fgets(line, sizeof line, pipe) != nullptr) found = line;
    pclose(pipe);
  }
  if (!found.empty() && found.back() == '\n') found.pop_back();
  return found;
}

// The width and height of a PNG file, from its IHDR; 0 x 0 when it is none.
std::pair<int, int> PngSize(const std::string& path) {
  const std::string png = ReadFile(path);
  if (png.size() < 24 || png.substr(0, 8) != "\x89PNG\r\n\x1a\n") return {0, 0};
  const auto number = [&](std::size_t at) {
    int value = 0;
    for (std::size_t i = at; i < at + 4; ++i)
      value = value * 256 + static_cast<unsigned char>(png[i]);
    return value;
  };
  return {number(16), number(20)};
}

TEST_F(Pictures, RealPovRayRendersTheSceneAndThumbnails) {
  if (!Have("povray")) GTEST_SKIP() << "no povray";
  WriteFile(parts + "/c.stl", tesslar::testing::BoxStl({0, 0, 0}, {10, 20, 5}));
  const Result result =
      Convert(dir,
              "-q --fit-camera --size 48x36 --quality entwurf --render " +
                  Quoted(parts + "/r.png") + " --thumbnails " + Quoted(dir / "th") + " " +
                  Quoted(parts + "/a b.stl") + " " + Quoted(parts + "/c.stl"),
              "/dev/null", "TMPDIR=" + Quoted(tmp));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(PngSize(parts + "/r.png"), std::make_pair(48, 36));
  EXPECT_EQ(PngSize(dir / "th/a b.png"), std::make_pair(48, 36));
  EXPECT_EQ(PngSize(dir / "th/c.png"), std::make_pair(48, 36));
  EXPECT_NE(ReadFile(dir / "th/a b.png"), ReadFile(dir / "th/c.png"));
  EXPECT_TRUE(TmpIsEmpty());
}

// Both joiners, opaque and transparent: every frame of the picture's size, shown for
// 1/12 s (8 or 9 hundredths, as they add up).
TEST_F(Pictures, RealPovRayAndJoinersMakeAGifOfAllFrames) {
  if (!Have("povray") || !Have("identify")) GTEST_SKIP() << "no povray or identify";
  for (const std::string joiner : {"ffmpeg", "convert"}) {
    if (!Have(joiner)) continue;
    // Without ffmpeg, convert joins them: a PATH without it.
    const std::string path = dir / ("bin-" + joiner);
    fs::create_directories(path);
    for (const std::string& program : {std::string("povray"), joiner}) {
      fs::create_symlink(Which(program), fs::path(path) / program);
    }
    for (const bool transparent : {false, true}) {
      SCOPED_TRACE(joiner + (transparent ? " transparent" : " opaque"));
      const std::string gif = parts + "/t.gif";
      const Result result =
          Convert(dir,
                  "-q --turntable " + Quoted(gif) + " --frames 4 --size 32x24 --quality entwurf " +
                      (transparent ? "--transparent " : "") + Quoted(parts + "/a b.stl"),
                  "/dev/null", "TMPDIR=" + Quoted(tmp) + " PATH=" + Quoted(path + ":/bin"));
      ASSERT_EQ(result.status, 0) << result.err;
      const std::string frames = dir / "frames";
      ASSERT_EQ(
          std::system(
              ("identify -format '%W %H %T\\n' " + Quoted(gif) + " >" + Quoted(frames)).c_str()),
          0);
      std::istringstream lines(ReadFile(frames));
      int count = 0;
      for (std::string line; std::getline(lines, line); ++count) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(line == "32 24 8" || line == "32 24 9");
      }
      EXPECT_EQ(count, 4);
      EXPECT_TRUE(TmpIsEmpty());
    }
  }
}

}  // namespace
