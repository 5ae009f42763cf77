/*
 * Collects the faults of an input and words them as one German message: Add counts every fault but
 * stores text only for the first few, and Report lists those and sums up the rest as a number.
 */
#include "read/input_faults.h"

#include "tesslar/mod_std.h"

namespace tesslar {

void InputFaults::Add(std::string_view where, std::int64_t number, std::string_view what) {
  ++count_;
  // Comes after the count, so faults past the limit still reach Report's total while memory stays
  // bounded.
  if (shown_.size() == kShown) return;
  std::string entry;
  // With an empty where, number is ignored.
  if (!where.empty()) {
    entry.append(where).append(" ").append(std::to_string(number)).append(": ");
  }
  shown_.push_back(entry.append(what));
}

std::string InputFaults::Report(const std::string& inputPath) const {
  if (count_ == 0) return {};
  // The path's line feeds would start lines that are not the report's.
  std::string text = "Datei " + LineFeedsEscaped(inputPath) + " ist fehlerhaft:";
  for (const std::string& entry : shown_) text.append("\n").append(entry);
  // With 7 faults and 5 shown, the last line is "und 2 weitere Fehler".
  const auto more = count_ - static_cast<std::int64_t>(shown_.size());
  if (more > 0) {
    text.append("\nund ")
        .append(std::to_string(more))
        .append(more == 1 ? " weiterer Fehler" : " weitere Fehler");
  }
  return text;
}

std::string GroupedNumber(std::int64_t number) {
  const std::string digits = std::to_string(number < 0 ? -number : number);
  std::string text = number < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A dot goes in where a multiple of three digits remains: 1234567 gets one at i = 1 and i = 4,
    // "1.234.567". Without i != 0, 123 would become ".123".
    if (i != 0 && (digits.size() - i) % 3 == 0) text += '.';
    text += digits[i];
  }
  return text;
}

}  // namespace tesslar
