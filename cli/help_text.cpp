// The usage line and the help of tesslar-convert, made from the option rows.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "option_rows.h"

namespace tesslar::cli {

namespace {

constexpr std::string_view kUsageStart = "Aufruf: tesslar-convert";
constexpr std::size_t kHelpColumn = 23;  // where the help of each option starts

// Appends the value after the option's name: " SZENE", "[=WINKEL]".
void AppendValue(std::string& text, const Option& option) {
  if (option.takes == Takes::Value) {
    text += ' ';
    text += option.valueName;
  } else if (option.takes == Takes::OptionalValue) {
    text += "[=";
    text += option.valueName;
    text += ']';
  }
}

// The option in the usage line, in brackets around the options shown within it:
// "[--preview PNG [--preview-size BxH]]".
std::string Bracketed(const Option& option) {
  std::string text = "[";
  text += option.shortName.empty() ? option.longName : option.shortName;
  AppendValue(text, option);
  for (const Option& inner : Options()) {
    if (inner.within == option.longName) {
      text += ' ';
      text += Bracketed(inner);
    }
  }
  text += ']';
  return text;
}

// The lines of the help that list the options, one entry each.
std::string OptionHelp() {
  std::string text;
  for (const Option& option : Options()) {
    std::string entry = "  ";
    if (!option.shortName.empty()) {
      entry += option.shortName;
      entry += ", ";
    }
    entry += option.longName;
    AppendValue(entry, option);
    // Columns are characters: the bytes that continue a UTF-8 character take none.
    const auto columns =
        static_cast<std::size_t>(std::count_if(entry.begin(), entry.end(), [](char c) {
          return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    entry.append(columns + 2 > kHelpColumn ? 2 : kHelpColumn - columns, ' ');
    for (const char c : option.help) {
      entry += c;
      if (c == '\n') entry.append(kHelpColumn, ' ');
    }
    text += entry;
    text += '\n';
  }
  return text;
}

}  // namespace

std::string UsageLine() {
  std::string text(kUsageStart);
  for (const Option& option : Options()) {
    if (option.takes == Takes::Answer || !option.within.empty()) continue;
    text += option.newUsageLine ? "\n" + std::string(kUsageStart.size(), ' ') : " ";
    text += Bracketed(option);
  }
  return text + " DATEI...";
}

std::vector<std::string> OptionNames() {
  std::vector<std::string> names;
  for (const Option& option : Options()) {
    if (!option.shortName.empty()) names.emplace_back(option.shortName);
    names.emplace_back(option.longName);
  }
  return names;
}

std::string HelpText() {
  return UsageLine() +
         "\n"
         "Wandelt ASCII- oder binäre STL-Dateien eines Verzeichnisses in POV-Ray-Include-\n"
         "Dateien (gleicher Name mit .inc, neben jeder STL-Datei; Umlaute und andere\n"
         "Nicht-ASCII-Zeichen umschrieben) und eine Szenendatei um.\n"
         "Ein Lauf, der scheitert, ändert keine Datei.\n"
         "\n" +
         OptionHelp() +
         "\n"
         "Wurde keine Datei umgewandelt, bleibt die Szenendatei unverändert.\n"
         "Rückgabewert: 0, wenn alle Dateien konvertiert wurden; 1, wenn eine Datei\n"
         "fehlte, übersprungen wurde, nicht geöffnet werden konnte oder fehlerhaft war\n"
         "(ihre lesbaren Facetten sind umgewandelt, der Rest ist ausgelassen und\n"
         "gemeldet); 2 bei einem Aufruffehler, wenn eine Datei im Lauf nicht gelesen\n"
         "oder geschrieben werden konnte (dann wurde keine Datei geändert) oder wenn\n"
         "die Vorschau oder ein anderes Bild misslang (die umgewandelten Dateien bleiben).\n"
         "Mit --watch läuft es, bis Strg+C oder ein Signal es beendet, und endet mit 2,\n"
         "wenn die Dateien nicht beobachtet werden können.\n";
}

}  // namespace tesslar::cli
