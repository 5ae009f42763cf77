#include "command_line.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>
#include <system_error>

#include "tesslar/conversion_run.h"
#include "tesslar/mod_std.h"
#include "tesslar/native_path.h"

namespace fs = std::filesystem;

namespace tesslar::cli {

namespace {

bool IsSeparator(char c) { return c == '/' || c == kPathSeparator; }

// Absolute, without "." segments and without a separator at the end; ".." is resolved
// by the file system, since a symbolic link before it makes a lexical cut wrong.
// Empty with problem set when a directory on the way cannot be looked at.
std::string AbsolutePath(const fs::path& path, std::string& problem) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (!error) {
    const bool climbs = std::any_of(absolute.begin(), absolute.end(),
                                    [](const fs::path& part) { return part == ".."; });
    absolute = climbs ? fs::weakly_canonical(absolute, error) : absolute.lexically_normal();
  }
  if (error) {
    problem = "Pfad " + PathText(path) + " ist nicht erreichbar: " + error.message();
    return {};
  }
  std::string text = PathText(absolute);
  // A root ("/", "C:\\") keeps its separator.
  while (text.size() > 1 && IsSeparator(text.back()) && text[text.size() - 2] != ':') {
    text.pop_back();
  }
  return text;
}

// The options as a table: a new option is one more row.
struct Option {
  std::string_view shortName;     // "-q", or empty
  std::string_view longName;      // "--files-from", or empty
  std::string_view missingValue;  // the complaint when the value is missing; empty: no value
  // Applies the option; a usage error's text when the value is refused.
  std::optional<std::string> (*apply)(RunRequest& request, const std::string& value);
};

constexpr std::array<Option, 3> kOptions = {{
    {"-o", "", "Option -o braucht den Namen der Szenendatei",
     [](RunRequest& request, const std::string& value) -> std::optional<std::string> {
       request.scenePath = value;
       return std::nullopt;
     }},
    {"-q", "", "",
     [](RunRequest& request, const std::string&) -> std::optional<std::string> {
       request.quiet = true;
       return std::nullopt;
     }},
    {"", "--files-from",
     "Option --files-from braucht eine Datei mit Dateinamen (- für die Eingabe)",
     [](RunRequest& request, const std::string& value) -> std::optional<std::string> {
       request.filesFrom.push_back(value);
       return std::nullopt;
     }},
}};

const Option* FindOption(std::string_view name) {
  for (const Option& option : kOptions) {
    if (name == option.shortName || name == option.longName) return &option;
  }
  return nullptr;
}

// The scene path as the run gets it: a directory (named so, or existing) takes the
// proposed name inside it instead of becoming the hidden name ".pov".
std::string ScenePath(const std::string& given, std::string& problem) {
  const fs::path native = NativePath(given);
  const bool namesDirectory =
      IsSeparator(given.back()) || native.filename() == "." || native.filename() == "..";
  std::error_code error;
  const std::string path = AbsolutePath(native, problem);
  if (path.empty()) return {};
  if (namesDirectory || fs::is_directory(NativePath(path), error)) {
    return JoinPath(path, kSceneNameText);
  }
  return path;
}

}  // namespace

std::string UsageLine() {
  return "Aufruf: tesslar-convert [-o SZENE] [-q] [--files-from LISTE] DATEI...";
}

std::string HelpText() {
  return UsageLine() +
         "\n"
         "Wandelt ASCII-STL-Dateien eines Verzeichnisses in POV-Ray-Include-Dateien\n"
         "(gleicher Name mit .inc, neben jeder STL-Datei) und eine Szenendatei um.\n"
         "Ein Lauf, der scheitert, ändert keine Datei.\n"
         "\n"
         "  -o SZENE    Szenendatei; ohne .pov am Ende wird .pov angehängt; ein\n"
         "              Verzeichnis erhält tesslar_main.pov\n"
         "              (Vorgabe: tesslar_main.pov im Verzeichnis der Dateien)\n"
         "  -q          keine Fortschrittsanzeige\n"
         "  --files-from LISTE\n"
         "              weitere Dateinamen aus LISTE, einer je Zeile (- liest die\n"
         "              Standardeingabe)\n"
         "  --help      diese Hilfe zeigen und beenden\n"
         "  --version   Version zeigen und beenden\n"
         "\n"
         "Wurde keine Datei umgewandelt, bleibt die Szenendatei unverändert.\n"
         "Rückgabewert: 0, wenn alle Dateien konvertiert wurden; 1, wenn eine Datei\n"
         "fehlte, übersprungen wurde, nicht geöffnet werden konnte oder fehlerhaft war\n"
         "(ihre lesbaren Facetten sind umgewandelt, der Rest ist ausgelassen und\n"
         "gemeldet); 2 bei einem Aufruffehler oder wenn eine Datei im Lauf nicht\n"
         "gelesen oder geschrieben werden konnte (dann wurde keine Datei geändert).\n";
}

std::optional<std::vector<std::string>> ReadNameList(const std::string& source) {
  std::ifstream file;
  if (source != "-") {
    file.open(NativePath(source), std::ios::binary);
    if (!file) return std::nullopt;
  }
  std::istream& in = source == "-" ? std::cin : file;
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) names.push_back(std::move(line));
  }
  if (in.bad()) return std::nullopt;
  return names;
}

Command ParseCommandLine(const std::vector<std::string>& arguments,
                         const NameListReader& readList) {
  // Relative names need the working directory, which may have been removed.
  std::error_code noCwd;
  const fs::path cwd = fs::current_path(noCwd);
  if (noCwd || cwd.empty()) {
    return UsageError{"Das Arbeitsverzeichnis ist nicht erreichbar: " + noCwd.message()};
  }

  RunRequest request;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") return HelpRequest{};
    if (argument == "--version") return VersionRequest{};

    // "--name=value" for long options.
    const std::size_t equals =
        argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
    const std::string name = argument.substr(0, equals);
    const Option* option = FindOption(name);
    if (option == nullptr) return UsageError{"unbekannte Option " + name};
    std::string value;
    if (!option->missingValue.empty()) {
      if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      }
      // A value that looks like an option is a forgotten value: "-o -q".
      if (value.empty() || (equals == std::string::npos && value[0] == '-' && value != "-")) {
        return UsageError{std::string(option->missingValue)};
      }
    } else if (equals != std::string::npos) {
      return UsageError{"Option " + name + " hat keinen Wert"};
    }
    if (auto problem = option->apply(request, value)) return UsageError{*problem};
  }

  for (const std::string& source : request.filesFrom) {
    const auto listed = readList(source);
    if (!listed) return UsageError{"Liste " + source + " kann nicht gelesen werden"};
    files.insert(files.end(), listed->begin(), listed->end());
  }
  if (files.empty()) return UsageError{"keine STL-Datei angegeben"};

  std::string problem;
  if (!request.scenePath.empty()) {
    request.scenePath = ScenePath(request.scenePath, problem);
    if (!problem.empty()) return UsageError{problem};
  }
  for (const std::string& file : files) {
    const fs::path path = NativePath(file);
    if (!path.has_filename() || path.filename() == "." || path.filename() == "..") {
      return UsageError{file + " ist kein Dateiname"};
    }
    const std::string directory = AbsolutePath(fs::absolute(path).parent_path(), problem);
    if (!problem.empty()) return UsageError{problem};
    if (request.names.empty()) {
      request.directory = directory;
    } else if (directory != request.directory) {
      // The same directory reached through a link is still one directory.
      std::error_code error;
      if (!fs::equivalent(NativePath(directory), NativePath(request.directory), error) || error) {
        return UsageError{"die Dateien liegen in verschiedenen Verzeichnissen"};
      }
    }
    request.names.push_back(PathText(path.filename()));
  }
  return request;
}

}  // namespace tesslar::cli
