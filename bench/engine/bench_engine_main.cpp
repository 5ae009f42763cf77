// tesslar-bench-engine: how fast the engine converts one large SolidWorks-style STL
// file, against a plain copy of the same bytes, and how much memory it needs.
//
//   tesslar-bench-engine [--megabytes N | --torus F] [--mesh2 [--smooth]] [--repeat R]
//                        [--dir DIR]
//       speed on an N MB file (default 100), or on a curved part of about F facets
//       whose vertices are shared, best and median of R rounds (default 5), also with
//       the extents collected that a preview or a fitted camera needs; with --mesh2
//       the indexed form (with --smooth, its normals too) is timed beside the default
//   tesslar-bench-engine --memory [--small N] [--large N] [--long-line N] [--solids N]
//                        [--dir DIR]
//       peak resident memory of one conversion in a child process, for a small
//       (default 10 MB) and a large (default 1000 MB) export, for one line of N MB
//       (default 2200) and for N MB of solids of one facet each (default 10)
//   tesslar-bench-engine --many-files [--few N] [--many N] [--repeat R] [--dir DIR]
//       one run over N small files (default 1000) against one over N (default
//       10000): the time of a run must grow with its files, not faster
//
// Figures are in MB of 10^6 bytes. The files live in a fresh directory under DIR
// (default: the system's temporary directory) that is removed at the end. Copy and
// conversion both write new files: the outputs of one round are removed, untimed,
// before the next.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "copy_floor.h"
#include "discarding_file_system.h"
#include "null_observer.h"
#include "peak_memory.h"
#include "scratch_directory.h"
#include "sw_stl_generator.h"
#include "tesslar/conversion_run.h"

namespace {

using namespace tesslar;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Options {
  bool memory = false;
  bool manyFiles = false;
  std::int64_t few = 1000;
  std::int64_t many = 10000;
  bool mesh2 = false;
  bool smooth = false;
  std::int64_t torus = 0;  // facets of the curved part, 0 for the file of megabytes
  std::int64_t megabytes = 100;
  std::int64_t small = 10;
  std::int64_t large = 1000;
  std::int64_t longLine = 2200;
  std::int64_t solids = 10;
  int repeat = 5;
  std::string directory;
  std::string convertOne;  // child mode of --memory: convert this file and exit
};

[[noreturn]] void Usage() {
  std::fputs(
      "usage: tesslar-bench-engine [--megabytes N | --torus F] [--mesh2 [--smooth]] [--repeat R]\n"
      "                            [--dir DIR]\n"
      "       tesslar-bench-engine --memory [--small N] [--large N] [--long-line N] [--solids N]\n"
      "                            [--dir DIR]\n"
      "       tesslar-bench-engine --many-files [--few N] [--many N] [--repeat R] [--dir DIR]\n",
      stderr);
  std::exit(2);
}

Options Parse(int argc, char** argv) {
  Options options;
  const auto number = [&](int& i) {
    if (++i >= argc) Usage();
    char* end = nullptr;
    const long long value = std::strtoll(argv[i], &end, 10);
    if (*end != '\0' || value <= 0) Usage();
    return static_cast<std::int64_t>(value);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--memory") {
      options.memory = true;
    } else if (argument == "--many-files") {
      options.manyFiles = true;
    } else if (argument == "--few") {
      options.few = number(i);
    } else if (argument == "--many") {
      options.many = number(i);
    } else if (argument == "--mesh2") {
      options.mesh2 = true;
    } else if (argument == "--smooth") {
      options.smooth = true;
    } else if (argument == "--torus") {
      options.torus = number(i);
    } else if (argument == "--megabytes") {
      options.megabytes = number(i);
    } else if (argument == "--small") {
      options.small = number(i);
    } else if (argument == "--large") {
      options.large = number(i);
    } else if (argument == "--long-line") {
      options.longLine = number(i);
    } else if (argument == "--solids") {
      options.solids = number(i);
    } else if (argument == "--repeat") {
      options.repeat = static_cast<int>(number(i));
    } else if (argument == "--dir" && i + 1 < argc) {
      options.directory = argv[++i];
    } else if (argument == "--convert-one" && i + 1 < argc) {
      options.convertOne = argv[++i];
    } else {
      Usage();
    }
  }
  return options;
}

std::string MakeTorus(const fs::path& directory, std::int64_t facets) {
  const std::string path = (directory / ("torus_" + std::to_string(facets) + ".stl")).string();
  if (!bench::WriteSolidWorksTorusFile(path, facets))
    throw std::runtime_error("cannot write " + path);
  return path;
}

std::string MakeInput(const fs::path& directory, std::int64_t megabytes) {
  const std::string name = "part_" + std::to_string(megabytes) + "mb.stl";
  const std::string path = (directory / name).string();
  const std::int64_t facets = bench::FacetsForSize(megabytes * 1000 * 1000);
  if (!bench::WriteSolidWorksStlFile(path, facets))
    throw std::runtime_error("cannot write " + path);
  return path;
}

// Converts one file the way the window does, with an observer that shows nothing, and
// with the settings given (extents as a preview or a fitted camera needs them, the
// indexed form).
void Convert(const std::string& inputPath, FileSystem& files, const RunSettings& settings = {}) {
  const fs::path input(inputPath);
  const std::string directory = input.parent_path().string();
  bench::NullObserver observer((input.parent_path() / "bench_scene.pov").string());
  const RunOutcome outcome = ConversionRun(RunEnvironment{files, SystemClock::Instance()}, settings)
                                 .Execute(directory, {input.filename().string()}, observer);
  if (outcome.status != RunOutcome::Status::Completed || outcome.converted != 1) {
    throw std::runtime_error("conversion failed: " + observer.messages());
  }
}

// The include and scene file that Convert writes for input.
std::vector<std::string> ConvertedPaths(const std::string& inputPath) {
  fs::path include(inputPath);
  include.replace_extension(".inc");
  return {include.string(), (fs::path(inputPath).parent_path() / "bench_scene.pov").string()};
}

struct Timing {
  double best = 0;
  double median = 0;
};

// Times rounds of action; before each, untimed, the outputs of the round before are
// removed, so that no round pays for dropping the pages of an older output.
Timing Measure(int rounds, const std::vector<std::string>& outputs,
               const std::function<void()>& action) {
  std::vector<double> seconds;
  for (int i = 0; i < rounds; ++i) {
    for (const std::string& output : outputs) fs::remove(output);
    const auto start = Clock::now();
    action();
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return {seconds.front(), seconds[seconds.size() / 2]};
}

void Report(const char* what, double megabytes, const Timing& timing) {
  std::printf("%-34s %9.1f MB/s best  %9.1f MB/s median  (%.3f s best)\n", what,
              megabytes / timing.best, megabytes / timing.median, timing.best);
}

int RunSpeed(const Options& options) {
  const bench::ScratchDirectory scratch(options.directory);
  const std::string input = options.torus > 0 ? MakeTorus(scratch.path(), options.torus)
                                              : MakeInput(scratch.path(), options.megabytes);
  const std::string copyTarget = (scratch.path() / "copy.bin").string();
  const double megabytes = static_cast<double>(fs::file_size(input)) / 1e6;
  std::printf("input: %s, %.1f MB, %d rounds each\n", input.c_str(), megabytes, options.repeat);

  // Warm the page cache and every code path once before anything is timed.
  bench::CopyFile(input, copyTarget);
  Convert(input, DiskFileSystem::Instance());

  bench::DiscardingFileSystem discarding;
  const Timing copy =
      Measure(options.repeat, {copyTarget}, [&] { bench::CopyFile(input, copyTarget); });
  const Timing convert = Measure(options.repeat, ConvertedPaths(input),
                                 [&] { Convert(input, DiskFileSystem::Instance()); });
  const Timing translate = Measure(options.repeat, {}, [&] { Convert(input, discarding); });
  RunSettings extents;
  extents.collectExtents = true;
  const Timing withExtents = Measure(options.repeat, ConvertedPaths(input),
                                     [&] { Convert(input, DiskFileSystem::Instance(), extents); });

  Report("copy (floor)", megabytes, copy);
  Report("conversion", megabytes, convert);
  Report("conversion, output discarded", megabytes, translate);
  Report("conversion with extents", megabytes, withExtents);
  std::printf("conversion / copy time: %.2f best, %.2f median\n", convert.best / copy.best,
              convert.median / copy.median);
  if (!options.mesh2) return 0;

  RunSettings indexed;
  indexed.output.mesh2 = true;
  indexed.output.smooth = options.smooth;
  Convert(input, DiskFileSystem::Instance(), indexed);
  const Timing mesh2 = Measure(options.repeat, ConvertedPaths(input),
                               [&] { Convert(input, DiskFileSystem::Instance(), indexed); });
  const Timing mesh2Discarded =
      Measure(options.repeat, {}, [&] { Convert(input, discarding, indexed); });
  Report(options.smooth ? "mesh2 + smooth" : "mesh2", megabytes, mesh2);
  Report(options.smooth ? "mesh2 + smooth, output discarded" : "mesh2, output discarded", megabytes,
         mesh2Discarded);
  std::printf("mesh2 / conversion MB/s: %.2f best, %.2f median\n", convert.best / mesh2.best,
              convert.median / mesh2.median);
  return 0;
}

// One run over count small files of one facet each, in a directory of their own.
Timing TimeManyFiles(const fs::path& parent, std::int64_t count, int rounds) {
  const fs::path directory = parent / ("files_" + std::to_string(count));
  fs::create_directory(directory);
  std::vector<std::string> names;
  for (std::int64_t i = 0; i < count; ++i) {
    names.push_back("part_" + std::to_string(i) + ".stl");
    if (!bench::WriteSolidWorksStlFile((directory / names.back()).string(), 1,
                                       1 + static_cast<std::uint64_t>(i))) {
      throw std::runtime_error("cannot write " + names.back());
    }
  }
  std::vector<std::string> outputs;
  for (const std::string& name : names) {
    outputs.push_back((directory / fs::path(name).replace_extension(".inc")).string());
  }
  outputs.push_back((directory / "bench_scene.pov").string());
  return Measure(rounds, outputs, [&] {
    bench::NullObserver observer(outputs.back());
    const RunOutcome outcome = ConversionRun().Execute(directory.string(), names, observer);
    if (outcome.status != RunOutcome::Status::Completed || outcome.converted != count) {
      throw std::runtime_error("conversion failed: " + observer.messages());
    }
  });
}

int RunManyFiles(const Options& options) {
  const bench::ScratchDirectory scratch(options.directory);
  const Timing few = TimeManyFiles(scratch.path(), options.few, options.repeat);
  const Timing many = TimeManyFiles(scratch.path(), options.many, options.repeat);
  std::printf("%6lld files: %8.3f s best  %8.3f s median\n", static_cast<long long>(options.few),
              few.best, few.median);
  std::printf("%6lld files: %8.3f s best  %8.3f s median\n", static_cast<long long>(options.many),
              many.best, many.median);
  std::printf("time ratio: %.2f median for %.0f times the files\n", many.median / few.median,
              static_cast<double>(options.many) / static_cast<double>(options.few));
  return 0;
}

// Writes megabytes MB of text made of piece repeated, after head; false on a write error.
bool WriteRepeated(const std::string& path, const std::string& head, const std::string& piece,
                   std::int64_t megabytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  std::string block;
  while (block.size() < (std::size_t{1} << 20)) block += piece;
  bool written = std::fwrite(head.data(), 1, head.size(), out) == head.size();
  const auto total = static_cast<std::size_t>(megabytes) * 1000 * 1000;
  for (std::size_t done = 0; written && done < total; done += block.size()) {
    const std::size_t size = std::min(block.size(), total - done);
    written = std::fwrite(block.data(), 1, size, out) == size;
  }
  return std::fclose(out) == 0 && written;
}

int RunMemory(const Options& options, const std::string& self) {
  const bench::ScratchDirectory scratch(options.directory);
  struct Case {
    std::string what;
    std::function<std::string()> make;  // writes the input, gives its path
  };
  const auto repeated = [&](const std::string& name, const std::string& head,
                            const std::string& piece, std::int64_t megabytes) {
    const std::string path = (scratch.path() / name).string();
    if (!WriteRepeated(path, head, piece, megabytes))
      throw std::runtime_error("cannot write " + path);
    return path;
  };
  const std::vector<Case> cases = {
      {std::to_string(options.small) + " MB export",
       [&] { return MakeInput(scratch.path(), options.small); }},
      {std::to_string(options.large) + " MB export",
       [&] { return MakeInput(scratch.path(), options.large); }},
      {std::to_string(options.longLine) + " MB in one line",
       [&] { return repeated("long_line.stl", "vertex", " 1.234567e+002", options.longLine); }},
      {std::to_string(options.solids) + " MB of one-facet solids",
       [&] {
         return repeated("solids.stl", "",
                         "solid p\r\nouter loop\r\nvertex 1 0 0\r\nvertex 0 1 0\r\n"
                         "vertex 0 0 1\r\nendloop\r\nendsolid\r\n",
                         options.solids);
       }},
  };
  std::int64_t largest = 0;
  for (const Case& c : cases) {
    const std::string input = c.make();
    const std::int64_t peak = bench::PeakResidentKiBOfChild(self, {"--convert-one", input});
    largest = std::max(largest, peak);
    std::printf("peak memory, %-26s %8.2f MiB\n", (c.what + ":").c_str(),
                static_cast<double>(peak) / 1024.0);
    fs::remove(input);
    fs::path include(input);
    fs::remove(include.replace_extension(".inc"));
  }
  std::printf("largest: %.2f MiB\n", static_cast<double>(largest) / 1024.0);
  return 0;
}

std::string SelfPath(const char* argv0) {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string(argv0) : self.string();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = Parse(argc, argv);
    if (!options.convertOne.empty()) {
      Convert(options.convertOne, DiskFileSystem::Instance());
      return 0;
    }
    if (options.manyFiles) return RunManyFiles(options);
    return options.memory ? RunMemory(options, SelfPath(argv[0])) : RunSpeed(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tesslar-bench-engine: %s\n", error.what());
    return 1;
  }
}
