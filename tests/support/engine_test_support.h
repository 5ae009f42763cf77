#pragma once
// Shared pieces of the engine, fault, fuzz and window tests: a temporary directory,
// whole-file reading and writing, golden files, STL text, a fixed clock, and an observer
// and a mesh sink that record every call.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run/file_translation.h"
#include "tesslar/clock.h"
#include "tesslar/conversion_options.h"
#include "tesslar/conversion_run.h"
#include "tesslar/file_system.h"
#include "tesslar/mod_std.h"
#include "tesslar/run_environment.h"
#include "tesslar/run_observer.h"
#include "tesslar/scene_options.h"
#include "write/mesh_sink.h"
#include "write/part_names.h"

namespace tesslar::testing {

// A fresh directory below the system's temporary directory, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of `name` in the directory, joined as the engine joins paths.
  std::string operator/(const std::string& name) const { return JoinPath(path_, name); }
  // Names of all entries, hidden ones included, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// A golden file of tests/engine/golden with its credit line and directory filled in.
std::string GoldenFile(const std::string& name, const std::string& directory);

// Turns "\n" into "\r\n": expected texts are written readably in the tests.
std::string Crlf(const std::string& text);

// What follows the first `lines` CR LF lines of text (the head of an output file);
// throws std::runtime_error when text has fewer.
std::string_view AfterHeadLines(std::string_view text, int lines);

// The text of an output file without its "// Date: " line, the only one that depends
// on the clock; throws std::runtime_error when it has none.
std::string WithoutDate(const std::string& text);

// The camera of a scene's head read back as written: its location, look_at, sky (y
// where the head names none) and angle (0 where it names none), and the light's place.
// Nullopt when the head has no camera block with location and look_at.
struct HeadCamera {
  SceneCamera camera;
  bool skyWritten = false;
  Vector3 light{};
};
std::optional<HeadCamera> ReadHeadCamera(const std::string& scene);

// An ASCII STL text as SolidWorks writes it: one solid per name, each of `facets`
// triangles that differ by their z coordinate, three-blank indents, CR LF.
std::string StlText(const std::vector<std::string>& solids, int facets);

// An ASCII STL file of one box, its twelve triangles written as an exporter would.
std::string BoxStl(std::array<double, 3> lo, std::array<double, 3> hi);

// The x, y, z of a binary facet's three vertices.
using BinaryFacet = std::array<float, 9>;
// A binary STL file: the header padded with blanks to 80 bytes, the facet count, then
// per facet a normal (of ones, which readers drop), three vertices and the attribute
// word, all little-endian. The attribute word is attributes[i], or 0x0707 for facets
// beyond them: bytes a plain STL reader ignores.
std::string BinaryStl(const std::string& header, const std::vector<BinaryFacet>& facets,
                      const std::vector<std::uint16_t>& attributes = {});

class FixedClock : public Clock {
 public:
  std::string ShortDate() const override { return "22.12.2026"; }
  std::string ShortTime() const override { return "13:28:24"; }
};
inline constexpr const char* kFixedDateLine = "// Date: 22.12.2026 13:28:24";

// Records every call as one line of text ("rows 3", "warning <text>", ...), and answers
// AskScenePath with scenePath.
class RecordingObserver : public RunObserver {
 public:
  RecordingObserver() = default;
  explicit RecordingObserver(std::string path) : scenePath(std::move(path)) {}

  std::string scenePath;
  std::vector<std::string> calls;
  bool wantsProgress = true;  // what WantsProgress answers

  std::string AskScenePath(const std::string& startDirectory, const std::string& nameText,
                           const std::string& filter) override;
  void ShowInputName(const std::string& name) override { calls.push_back("input " + name); }
  void ShowOutputName(const std::string& name) override { calls.push_back("output " + name); }
  bool WantsProgress() const override { return wantsProgress; }
  void ShowRowCount(std::int64_t n) override { calls.push_back("rows " + std::to_string(n)); }
  void ShowTriangleCount(std::int64_t n) override {
    calls.push_back("triangles " + std::to_string(n));
  }
  void ShowProgress(std::int64_t n) override { calls.push_back("progress " + std::to_string(n)); }
  void Refresh() override { calls.push_back("refresh"); }
  void ShowInformation(const std::string& text) override { calls.push_back("info " + text); }
  void ShowWarning(const std::string& text) override { calls.push_back("warning " + text); }

  // The calls that start with prefix, in order.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
  // The names given to ShowInputName, in order.
  std::vector<std::string> InputNames() const;
  // The information and warning calls, in order: what the user was told.
  std::vector<std::string> Messages() const;
};

// Records every mesh handed over as "<mesh number>/<solid number> <include path>", in
// meshes or in the call list of an observer, where the order of both shows.
class RecordingSink : public MeshSink {
 public:
  RecordingSink() = default;
  explicit RecordingSink(std::vector<std::string>& calls) : record_(&calls) {}
  RecordingSink(const RecordingSink&) = delete;
  RecordingSink& operator=(const RecordingSink&) = delete;

  std::vector<std::string> meshes;

  void AddMesh(std::int32_t meshNumber, std::int64_t solidNumber,
               std::string_view includePath) override {
    record_->push_back(std::to_string(meshNumber) + "/" + std::to_string(solidNumber) + " " +
                       std::string(includePath));
  }

 private:
  std::vector<std::string>* record_ = &meshes;
};

// A run environment on the disk, with its pipeline, and the fixed clock.
struct TestEnvironment {
  FixedClock clock;
  RunEnvironment environment{DiskFileSystem::Instance(), clock, &DiskFileSystem::Instance()};
};

// One input file translated on its own in a temporary directory, with the counters and
// recorders a test looks at afterwards.
struct TranslationFixture {
  // The input is <name>.stl, its include file <name>.inc.
  explicit TranslationFixture(const std::string& name);

  // Writes bytes as the input file, translates it as mesh meshNumber with options and
  // gives the include file as written (empty when none is); the faults found go to
  // faults. The counters and the aliases of run go on from one call to the next, as in
  // a run.
  std::string Translate(const std::string& bytes, std::int32_t meshNumber,
                        const ConversionOptions& options = {});

  TempDir dir;
  TestEnvironment test;
  std::string inputPath;
  std::string includePath;
  RecordingObserver observer;
  RecordingSink sink;
  ConversionOptions runOptions;  // those of the last Translate
  RunContext run{test.environment, runOptions, observer, sink};
  RunCounters& counters = run.counters;
  std::int64_t faults = 0;
};

// A run over files of a temporary directory, the scene dialog answered with scene.pov
// there (a test may set observer.scenePath), with the recorder a test looks at afterwards.
struct RunFixture {
  RunFixture();

  // Runs over names in dir with settings, in the test environment unless one is given.
  RunOutcome Execute(const std::vector<std::string>& names, const RunSettings& settings = {},
                     const RunEnvironment* environment = nullptr);

  TempDir dir;
  TestEnvironment test;
  RecordingObserver observer;
};

}  // namespace tesslar::testing
