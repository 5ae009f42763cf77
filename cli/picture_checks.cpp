/*
 * Makes the picture paths of a request absolute and then decides, before anything is rendered,
 * whether a picture would land on a file of the run or on another option's picture.
 * ResolvePictureFiles has to run first, because CheckPictureOverwrites compares the parent
 * directories and file names of the paths it leaves in the request. The comparison uses a growing
 * list of targets: first the run's own files, then the pictures already checked. Both functions
 * stop at the first problem and give it as a UsageError.
 */
#include "picture_checks.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

#include "request_paths.h"
#include "tesslar/conversion_run.h"
#include "tesslar/file_system.h"
#include "tesslar/mod_std.h"
#include "tesslar/native_path.h"
#include "tesslar/render_job.h"
#include "tesslar/scene_look.h"

namespace fs = std::filesystem;

namespace tesslar::cli {

namespace {

// A picture asked for: what the refusals call it, and its absolute path.
struct Picture {
  std::string_view what;  // "die Vorschau"
  std::string path;
  std::string_view option;  // the option that asks for it
};

// The pictures that the request asks for, in the order they are checked.
std::vector<Picture> PicturesOf(const RunRequest& request) {
  std::vector<Picture> pictures;
  if (!request.previewPath.empty()) {
    pictures.push_back({"die Vorschau", request.previewPath, "--preview"});
  }
  if (!request.renderPath.empty()) pictures.push_back({"das Bild", request.renderPath, "--render"});
  if (!request.turntablePath.empty()) {
    pictures.push_back({"die Drehanimation", request.turntablePath, "--turntable"});
  }
  if (!request.sheetPath.empty()) pictures.push_back({"das Blatt", request.sheetPath, "--sheet"});
  // A new picture option belongs above this branch: PictureOverwrites does not record thumbnails
  // as targets, so a picture listed after them would not be compared with them.
  if (!request.thumbnailDirectory.empty()) {
    for (const std::string& name : request.names) {
      pictures.push_back({"das Miniaturbild",
                          JoinPath(request.thumbnailDirectory, ThumbnailName(name)),
                          "--thumbnails"});
    }
  }
  return pictures;
}

// Why a picture would overwrite a file of the run or one of another option's pictures,
// or empty.
std::string PictureOverwrites(const RunRequest& request) {
  const FileSystem& disk = DiskFileSystem::Instance();
  struct Target {
    std::string_view what;
    std::string path;
    FileFacts directory;
    std::string_view option;  // of a picture; empty for a file of the run
    // The lists below leave the key out and it is worked out from path, which is declared earlier
    // and so already initialised.
    std::string key = PathKey(FileNameOfPath(path));
  };
  // Looks at the parent directory, not the file, since the file may not exist yet. Two paths then
  // meet when their directories are the same one and their name keys are equal.
  const auto directoryFacts = [&](const std::string& path) {
    return disk.Inspect(PathText(NativePath(path).parent_path()));
  };
  std::vector<Target> targets;
  std::string scene =
      request.scenePath.empty() ? JoinPath(request.directory, kSceneNameText) : request.scenePath;
  // The name compared must be the one the scene is written under: "haus" becomes "haus.pov", and
  // "haus.txt" becomes "haus.txt.pov".
  if (ExtensionOfPath(scene) != "pov") scene += ".pov";
  targets.push_back({"die Szenendatei", scene, directoryFacts(scene), {}});
  if (request.scene.UsesMaterials()) {
    const std::string materials =
        JoinPath(PathText(NativePath(scene).parent_path()), kMaterialsFileName);
    targets.push_back({"die Materialdatei", materials, directoryFacts(materials), {}});
  }
  const FileFacts runDirectory = disk.Inspect(request.directory);
  // includes[i] belongs to names[i]; the loop below relies on both lists having the same order.
  const std::vector<IncludeName> includes = IncludeNamesOf(request.names);
  for (std::size_t i = 0; i < request.names.size(); ++i) {
    targets.push_back(
        {"die Eingabedatei", JoinPath(request.directory, request.names[i]), runDirectory, {}});
    targets.push_back(
        {"die Include-Datei", JoinPath(request.directory, includes[i].name), runDirectory, {}});
  }
  // Targets below this index are files of the run, whose facts are kept in files. Pictures
  // appended later have no slot there and are inspected anew at each comparison.
  const std::size_t runFiles = targets.size();

  // What a file is, looked at once and only when some picture exists already.
  std::vector<std::optional<FileFacts>> files(runFiles);
  const auto factsOf = [&](std::size_t target) -> const FileFacts& {
    if (!files[target]) files[target] = disk.Inspect(targets[target].path);
    return *files[target];
  };
  // Neighbouring pictures in one directory, as the thumbnails are, share a single look at it. With
  // absolute paths the first parent is not empty, so it differs from lastParent and gets
  // inspected.
  std::string lastParent;
  FileFacts parentFacts;
  for (const Picture& picture : PicturesOf(request)) {
    const FileFacts pictureFile = disk.Inspect(picture.path);
    const std::string parent = PathText(NativePath(picture.path).parent_path());
    if (parent != lastParent) {
      lastParent = parent;
      parentFacts = disk.Inspect(parent);
    }
    const std::string key = PathKey(FileNameOfPath(picture.path));
    for (std::size_t t = 0; t < targets.size(); ++t) {
      const Target& target = targets[t];
      if (!target.option.empty() && target.option == picture.option) continue;
      // The name test catches files that do not exist yet, the file test catches links under
      // another name. With --preview a.png and --render a.png the preview is recorded first; the
      // render then has the same key and directory and is refused, though neither file exists.
      const bool sameName = target.key == key && target.directory.SameFileAs(parentFacts);
      const bool sameFile =
          pictureFile.Exists() &&
          (t < runFiles ? factsOf(t) : disk.Inspect(target.path)).SameFileAs(pictureFile);
      if (sameName || sameFile) {
        return std::string(picture.what) + " " + picture.path + " würde " +
               std::string(target.what) + " " + target.path + " überschreiben";
      }
    }
    // The thumbnails come last: no picture after them is to be checked against them.
    if (picture.option != "--thumbnails") {
      targets.push_back({picture.what, picture.path, parentFacts, picture.option});
    }
  }
  return {};
}

// The absolute path of a picture option's file in path: a name, no directory; kind
// says what it must be ("einer PNG-Datei").
std::optional<UsageError> ResolvePictureFile(std::string& path, std::string_view option,
                                             std::string_view kind) {
  // Keeps the text as the user typed it for the complaints, because path is overwritten below.
  const std::string given = path;
  const fs::path native = NativePath(given);
  const std::string start =
      "Option " + std::string(option) + " braucht den Namen " + std::string(kind);
  // back() needs a text that is not empty; the caller skips empty paths. "bilder/", "." and ".."
  // are refused here without a look at the disk.
  if (IsSeparator(given.back()) || native.filename() == "." || native.filename() == "..") {
    return UsageError{start + ", nicht " + given};
  }
  std::string problem;
  path = AbsolutePath(native, problem);
  if (!problem.empty()) return UsageError{problem};
  // With an error code the test does not throw, and a path that does not exist yet counts as no
  // directory and passes.
  std::error_code error;
  if (fs::is_directory(NativePath(path), error)) {
    return UsageError{start + ", " + path + " ist ein Verzeichnis"};
  }
  return std::nullopt;
}

}  // namespace

std::optional<UsageError> ResolvePictureFiles(RunRequest& request) {
  // The tuples hold pointers, so the loop rewrites the paths in the request itself. An empty path
  // means that the option was not given.
  for (const auto& [path, option, kind] :
       {std::tuple{&request.previewPath, "--preview", "einer PNG-Datei"},
        std::tuple{&request.renderPath, "--render", "einer PNG-Datei"},
        std::tuple{&request.turntablePath, "--turntable", "einer GIF- oder MP4-Datei"},
        std::tuple{&request.sheetPath, "--sheet", "einer PNG-Datei"}}) {
    if (path->empty()) continue;
    if (auto refused = ResolvePictureFile(*path, option, kind)) return refused;
  }
  if (request.thumbnailDirectory.empty()) return std::nullopt;
  std::string problem;
  request.thumbnailDirectory = AbsolutePath(NativePath(request.thumbnailDirectory), problem);
  if (!problem.empty()) return UsageError{problem};
  std::error_code error;
  // A missing directory is accepted, since WriteThumbnails creates it; what is refused is an
  // existing path of another kind.
  const fs::file_status status = fs::status(NativePath(request.thumbnailDirectory), error);
  if (fs::exists(status) && !fs::is_directory(status)) {
    return UsageError{"Option --thumbnails braucht ein Verzeichnis, " + request.thumbnailDirectory +
                      " ist keines"};
  }
  return std::nullopt;
}

std::optional<UsageError> CheckPictureOverwrites(const RunRequest& request) {
  // An empty text means that no picture clashes.
  if (std::string overwrite = PictureOverwrites(request); !overwrite.empty()) {
    return UsageError{std::move(overwrite)};
  }
  return std::nullopt;
}

}  // namespace tesslar::cli
