// The line that ends a converter run: counts in German, singular and plural, the files
// left out or converted with faults, and the run that failed.

#include "run_summary.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tesslar::cli {
namespace {

TEST(GroupedNumber, DotsBetweenGroupsOfThree) {
  for (const auto& [number, text] : {std::pair<std::int64_t, const char*>{0, "0"},
                                     {999, "999"},
                                     {1000, "1.000"},
                                     {12345, "12.345"},
                                     {1234567, "1.234.567"},
                                     {100000000000, "100.000.000.000"}}) {
    EXPECT_EQ(GroupedNumber(number), text);
  }
}

// The faulty files are part of the converted ones, while the skipped ones come on top:
// Completed(2, 1000, 1, 0) reads as 2 of 1.002 files, 1 of them faulty.
RunOutcome Completed(int converted, int skipped, int faulty, std::int64_t triangles) {
  RunOutcome outcome;
  outcome.status = RunOutcome::Status::Completed;
  outcome.converted = converted;
  outcome.skipped = skipped;
  outcome.faulty = faulty;
  outcome.trianglesWritten = triangles;
  outcome.scenePath = "/p/tesslar_main.pov";
  return outcome;
}

TEST(RunSummary, NamesFilesTrianglesAndTheScene) {
  struct Case {
    RunOutcome outcome;
    const char* text;
  };
  // The total appears once a file was skipped, and the noun then follows the total: 1 converted
  // and 1 skipped give "1 von 2 Dateien", not "1 Datei". Zero triangles take the plural.
  for (const Case& c : {
           Case{Completed(3, 0, 0, 12345),
                "3 Dateien konvertiert, 12.345 Dreiecke, Szene /p/tesslar_main.pov"},
           Case{Completed(1, 0, 0, 1), "1 Datei konvertiert, 1 Dreieck, Szene /p/tesslar_main.pov"},
           Case{Completed(1, 1, 0, 2),
                "1 von 2 Dateien konvertiert, 2 Dreiecke, Szene /p/tesslar_main.pov"},
           Case{Completed(2, 1000, 1, 0),
                "2 von 1.002 Dateien konvertiert, davon 1 fehlerhaft, 0 Dreiecke, Szene "
                "/p/tesslar_main.pov"},
           Case{Completed(1, 0, 1, 5),
                "1 Datei konvertiert, davon 1 fehlerhaft, 5 Dreiecke, Szene /p/tesslar_main.pov"},
       }) {
    EXPECT_EQ(RunSummary(c.outcome), c.text);
  }
}

// Two skipped files and none converted give an empty text, not "0 von 2 Dateien".
TEST(RunSummary, NoConvertedFileLeavesItToTheRunsOwnLine) {
  EXPECT_EQ(RunSummary(Completed(0, 2, 0, 0)), "");
}

TEST(RunSummary, FailedRunChangedNoFile) {
  // The counts stay filled in, so the test shows that the status outweighs them.
  RunOutcome failed = Completed(2, 0, 0, 10);
  failed.status = RunOutcome::Status::Failed;
  EXPECT_EQ(RunSummary(failed), "Lauf abgebrochen, keine Datei wurde geändert");
}

// A run of a watch whose files are converted, in order, as written: "y" converted, "n" not.
RunOutcome Watched(const std::string& written, int faulty, std::int64_t triangles) {
  const auto converted = static_cast<int>(std::count(written.begin(), written.end(), 'y'));
  RunOutcome outcome =
      Completed(converted, static_cast<int>(written.size()) - converted, faulty, triangles);
  for (const char c : written) outcome.convertedFiles.push_back(c == 'y');
  return outcome;
}

// A run of --watch: its time, the changed files converted, the run's triangles and, for a
// run of more files or of files not all whole, the run's files; then the changed files
// that were not converted, whatever became of the others.
TEST(WatchRunSummary, NamesTheChangedFilesAndTheRunsTriangles) {
  RunOutcome failed = Watched("yy", 0, 10);
  failed.status = RunOutcome::Status::Failed;
  const std::vector<std::string> seven{"a", "b", "c", "d", "e", "f", "g"};
  struct Case {
    std::vector<std::string> names;
    std::vector<std::size_t> changed;
    RunOutcome outcome;
    const char* text;
  };
  for (const Case& c : {
           Case{{"teil.stl"},
                {0},
                Watched("y", 0, 4520),
                "12:31:04 neu konvertiert: teil.stl, 4.520 Dreiecke"},
           Case{{"a.stl", "b.stl", "c.stl"},
                {1},
                Watched("yyy", 0, 12345),
                "12:31:04 neu konvertiert: b.stl, 12.345 Dreiecke (3 Dateien konvertiert)"},
           Case{{"a.stl", "b.stl"},
                {0, 1},
                Watched("yn", 0, 2),
                "12:31:04 neu konvertiert: a.stl, 2 Dreiecke (1 von 2 Dateien konvertiert); "
                "nicht konvertiert: b.stl"},
           Case{{"a.stl"},
                {0},
                Watched("y", 1, 1),
                "12:31:04 neu konvertiert: a.stl, 1 Dreieck (1 Datei konvertiert, davon 1 "
                "fehlerhaft)"},
           Case{seven,
                {0, 1, 2, 3, 4, 5, 6},
                Watched("yyyyyyy", 0, 7),
                "12:31:04 neu konvertiert: a, b, c, d, e und 2 weitere, 7 Dreiecke (7 Dateien "
                "konvertiert)"},
           Case{{"a.stl"}, {0}, Watched("n", 0, 0), "12:31:04 nicht konvertiert: a.stl"},
           // Another file's triangles are not the changed file's.
           Case{{"a.stl", "teil.stl"},
                {1},
                Watched("yn", 0, 24),
                "12:31:04 nicht konvertiert: teil.stl"},
           Case{{"a.stl"}, {0}, failed, "12:31:04 Lauf abgebrochen, keine Datei wurde geändert"},
       }) {
    EXPECT_EQ(WatchRunSummary("12:31:04", c.names, c.changed, c.outcome), c.text);
  }
}

}  // namespace
}  // namespace tesslar::cli
