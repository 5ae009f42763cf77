#include "run_summary.h"

namespace tesslar::cli {

namespace {

// "1 Datei", "2 Dateien".
std::string Counted(std::int64_t number, const char* one, const char* many) {
  return GroupedNumber(number) + " " + (number == 1 ? one : many);
}

constexpr const char* kRunFailed = "Lauf abgebrochen, keine Datei wurde geändert";

// "3 Dateien konvertiert", "2 von 3 Dateien konvertiert, davon 1 fehlerhaft".
std::string FilesConverted(const RunOutcome& outcome) {
  const std::int64_t given = std::int64_t{outcome.converted} + outcome.skipped;
  std::string text = outcome.skipped == 0 ? "" : GroupedNumber(outcome.converted) + " von ";
  text += Counted(given, "Datei", "Dateien") + " konvertiert";
  if (outcome.faulty > 0) text += ", davon " + GroupedNumber(outcome.faulty) + " fehlerhaft";
  return text;
}

std::string Triangles(const RunOutcome& outcome) {
  return Counted(outcome.trianglesWritten, "Dreieck", "Dreiecke");
}

// "a.stl, b.stl": the first five, then how many more.
std::string NameList(const std::vector<std::string>& names) {
  constexpr std::size_t kShown = 5;
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < kShown; ++i) {
    if (i > 0) text += ", ";
    text += names[i];
  }
  if (names.size() > kShown)
    text += " und " + GroupedNumber(static_cast<std::int64_t>(names.size() - kShown)) + " weitere";
  return text;
}

}  // namespace

std::string GroupedNumber(std::int64_t number) {
  std::string digits = std::to_string(number);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, '.');
  return digits;
}

std::string RunSummary(const RunOutcome& outcome) {
  if (outcome.status != RunOutcome::Status::Completed) return kRunFailed;
  // The converter leaves the scene alone then, and the run has said so as its last line.
  if (outcome.converted == 0) return {};
  return FilesConverted(outcome) + ", " + Triangles(outcome) + ", Szene " + outcome.scenePath;
}

std::string WatchRunSummary(std::string_view time, const std::vector<std::string>& names,
                            const std::vector<std::size_t>& changed, const RunOutcome& outcome) {
  std::string text(time);
  if (outcome.status != RunOutcome::Status::Completed) return text + " " + kRunFailed;
  std::vector<std::string> converted;
  std::vector<std::string> notConverted;
  for (const std::size_t i : changed) {
    const bool written = i < outcome.convertedFiles.size() && outcome.convertedFiles[i];
    (written ? converted : notConverted).push_back(names[i]);
  }
  if (!converted.empty()) {
    text += " neu konvertiert: " + NameList(converted) + ", " + Triangles(outcome);
    // The triangles are the run's: which files they are of, when there are more than one.
    if (outcome.converted + outcome.skipped > 1 || outcome.faulty > 0) {
      text += " (" + FilesConverted(outcome) + ")";
    }
  }
  if (!notConverted.empty()) {
    text += (converted.empty() ? " " : "; ") + std::string("nicht konvertiert: ") +
            NameList(notConverted);
  }
  return text;
}

}  // namespace tesslar::cli
