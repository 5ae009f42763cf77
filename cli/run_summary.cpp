#include "run_summary.h"

namespace tesslar::cli {

namespace {

// "1 Datei", "2 Dateien".
std::string Counted(std::int64_t number, const char* one, const char* many) {
  return GroupedNumber(number) + " " + (number == 1 ? one : many);
}

}  // namespace

std::string GroupedNumber(std::int64_t number) {
  std::string digits = std::to_string(number);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, '.');
  return digits;
}

std::string RunSummary(const RunOutcome& outcome) {
  if (outcome.status != RunOutcome::Status::Completed) {
    return "Lauf abgebrochen, keine Datei wurde geändert";
  }
  const std::int64_t given = std::int64_t{outcome.converted} + outcome.skipped;
  std::string text = outcome.skipped == 0 ? "" : GroupedNumber(outcome.converted) + " von ";
  text += Counted(given, "Datei", "Dateien") + " konvertiert";
  if (outcome.faulty > 0) text += ", davon " + GroupedNumber(outcome.faulty) + " fehlerhaft";
  // The converter leaves the scene alone then, and the run has said so as its last line.
  if (outcome.converted == 0) return {};
  return text + ", " + Counted(outcome.trianglesWritten, "Dreieck", "Dreiecke") + ", Szene " +
         outcome.scenePath;
}

}  // namespace tesslar::cli
