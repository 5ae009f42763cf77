/*
 * Turns the paths given by the user into absolute ones and writes them back into the request. Both
 * resolvers go through AbsolutePath, which reports a failure as an empty result with a text in
 * problem; they hand that text on as a UsageError. For input files, the first name entered fixes
 * request.directory, and each later file is held against it.
 */
#include "request_paths.h"

#include <string>
#include <system_error>

#include "tesslar/conversion_run.h"
#include "tesslar/file_system.h"
#include "tesslar/mod_std.h"
#include "tesslar/native_path.h"

namespace fs = std::filesystem;

namespace tesslar::cli {

namespace {

// given must not be empty, since its last character is read; ResolveScenePath returns early for an
// empty path.
std::string ScenePath(const std::string& given, std::string& problem) {
  const fs::path native = NativePath(given);
  // Decided on the text as given, because AbsolutePath drops the evidence: "out/" comes back
  // ending in "out", which would pass for a file name while no such directory exists.
  const bool namesDirectory =
      IsSeparator(given.back()) || native.filename() == "." || native.filename() == "..";
  std::error_code error;
  const std::string path = AbsolutePath(native, problem);
  if (path.empty()) return {};
  // error is not looked at: a path that does not exist yet is no directory and stays the scene's
  // file name.
  if (namesDirectory || fs::is_directory(NativePath(path), error)) {
    return JoinPath(path, kSceneNameText);
  }
  return path;
}

}  // namespace

bool IsSeparator(char c) { return c == '/' || c == kPathSeparator; }

std::string AbsolutePath(const fs::path& path, std::string& problem) {
  std::error_code error;
  const fs::path absolute = NormalAbsolutePath(path, error);
  if (error) {
    problem = UnreachableText(path, SystemReason(error));
    return {};
  }
  std::string text = PathText(absolute);
  // A root ("/", "C:\\") keeps its separator.
  while (text.size() > 1 && IsSeparator(text.back()) && text[text.size() - 2] != ':') {
    text.pop_back();
  }
  return text;
}

std::string UnreachableText(const fs::path& path, const std::string& reason) {
  if (path.empty()) return "Das Arbeitsverzeichnis ist nicht erreichbar: " + reason;
  return "Pfad " + PathText(path) + " ist nicht erreichbar: " + reason;
}

std::optional<UsageError> ResolveScenePath(RunRequest& request) {
  if (request.scenePath.empty()) return std::nullopt;
  std::string problem;
  request.scenePath = ScenePath(request.scenePath, problem);
  if (!problem.empty()) return UsageError{problem};
  return std::nullopt;
}

std::optional<UsageError> ResolveInputFiles(RunRequest& request,
                                            const std::vector<std::string>& files,
                                            const fs::path& cwd) {
  std::string problem;
  std::string cwdDirectory;
  for (const std::string& file : files) {
    const fs::path path = NativePath(file);
    if (!path.has_filename() || path.filename() == "." || path.filename() == "..") {
      return UsageError{file + " ist kein Dateiname"};
    }
    // A plain relative name lies below the working directory, asked for once; a bare
    // file name lies in it.
    const bool bare = !path.has_parent_path();
    if (bare && cwdDirectory.empty()) cwdDirectory = AbsolutePath(cwd, problem);
    // A Windows path such as C:x has a root name but is relative to that drive's own directory, so
    // fs::absolute completes it instead of cwd.
    const fs::path full =
        path.has_root_name() || path.has_root_directory() ? fs::absolute(path) : cwd / path;
    // Only the parent is resolved; the last part keeps the name given, even where it is a link.
    const std::string directory = bare ? cwdDirectory : AbsolutePath(full.parent_path(), problem);
    if (!problem.empty()) return UsageError{problem};
    if (request.names.empty()) {
      request.directory = directory;
    } else if (directory != request.directory) {
      // The same directory reached through a link is still one directory.
      std::error_code error;
      // Asked only when the spellings differ. A comparison that fails counts as a different
      // directory, and request.directory keeps the first file's spelling.
      if (!fs::equivalent(NativePath(directory), NativePath(request.directory), error) || error) {
        return UsageError{"die Dateien liegen in verschiedenen Verzeichnissen"};
      }
    }
    request.names.push_back(PathText(path.filename()));
  }
  return std::nullopt;
}

}  // namespace tesslar::cli
