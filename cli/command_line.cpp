#include "command_line.h"

#include <filesystem>

#include "tesslar/native_path.h"

namespace fs = std::filesystem;

namespace tesslar::cli {

namespace {

// Absolute and without "." segments; ".." is resolved by the file system, since a
// symbolic link before it makes a lexical cut wrong.
std::string AbsolutePath(const fs::path& path) {
  const fs::path absolute = fs::absolute(path);
  for (const fs::path& part : absolute) {
    if (part == "..") return PathText(fs::weakly_canonical(absolute));
  }
  return PathText(absolute.lexically_normal());
}

}  // namespace

std::string UsageLine() { return "Aufruf: tesslar-convert [-o SZENE] [-q] DATEI..."; }

std::string HelpText() {
  return UsageLine() +
         "\n"
         "Wandelt ASCII-STL-Dateien eines Verzeichnisses in POV-Ray-Include-Dateien\n"
         "(gleicher Name mit .inc, neben jeder STL-Datei) und eine Szenendatei um.\n"
         "\n"
         "  -o SZENE    Szenendatei; ohne .pov am Ende wird .pov angehängt\n"
         "              (Vorgabe: tesslar_main.pov im Verzeichnis der Dateien)\n"
         "  -q          keine Fortschrittsanzeige\n"
         "  --help      diese Hilfe zeigen und beenden\n"
         "  --version   Version zeigen und beenden\n"
         "\n"
         "Rückgabewert: 0, wenn alle Dateien konvertiert wurden; 1, wenn eine Datei\n"
         "fehlte, übersprungen wurde, nicht gelesen werden konnte oder fehlerhaft war\n"
         "(ihre lesbaren Facetten sind umgewandelt, der Rest ist ausgelassen und\n"
         "gemeldet); 2 bei einem Aufruffehler oder wenn die Szenendatei nicht\n"
         "geschrieben werden konnte.\n";
}

Command ParseCommandLine(const std::vector<std::string>& arguments) {
  // Relative names need the working directory, which may have been removed.
  std::error_code noCwd;
  const fs::path cwd = fs::current_path(noCwd);
  if (noCwd || cwd.empty())
    return UsageError{"Das Arbeitsverzeichnis ist nicht erreichbar: " + noCwd.message()};

  RunRequest request;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      files.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      return HelpRequest{};
    } else if (argument == "--version") {
      return VersionRequest{};
    } else if (argument == "-q") {
      request.quiet = true;
    } else if (argument == "-o") {
      if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
        return UsageError{"Option -o braucht den Namen der Szenendatei"};
      }
      request.scenePath = AbsolutePath(NativePath(arguments[++i]));
    } else {
      return UsageError{"unbekannte Option " + argument};
    }
  }
  if (files.empty()) return UsageError{"keine STL-Datei angegeben"};

  for (const std::string& file : files) {
    const fs::path path = NativePath(file);
    if (!path.has_filename()) return UsageError{file + " ist kein Dateiname"};
    const std::string directory = AbsolutePath(fs::absolute(path).parent_path());
    if (request.names.empty()) {
      request.directory = directory;
    } else if (directory != request.directory) {
      return UsageError{"die Dateien liegen in verschiedenen Verzeichnissen"};
    }
    request.names.push_back(PathText(path.filename()));
  }
  return request;
}

}  // namespace tesslar::cli
