#include "tesslar/preview.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "files/temporary_directory.h"
#include "files/temporary_names.h"
#include "preview/still_jobs.h"
#include "tesslar/mod_std.h"
#include "tesslar/native_path.h"
#include "tesslar/picture_includes.h"
#include "tesslar/render_job.h"
#include "write/scene_materials.h"

namespace fs = std::filesystem;

namespace tesslar {

namespace {

// The names in a preview's temporary directory.
constexpr std::string_view kSceneName = "preview.pov";
constexpr std::string_view kImageName = "preview.png";
constexpr std::string_view kIncludeLink = "includes";
constexpr std::string_view kLogName = "povray.log";
// What POV-Ray keeps of a render in progress beside its scene.
constexpr std::string_view kStateName = "preview.pov-state";

// What an interrupt removes of a preview: all it leaves in its directory, the include
// link as a link, never what it names, and then the directory.
std::vector<cleanup::RegisteredName> RemovedByInterrupt(const std::string& directory) {
  std::vector<cleanup::RegisteredName> names;
  std::vector<std::string> leftBehind = {
      std::string(kSceneName),         std::string(kImageName), std::string(kIncludeLink),
      std::string(kPictureCopiesLink), std::string(kLogName),   std::string(kStateName),
      std::string(kMaterialsFileName)};
  for (std::string& layer : LayerNames(kImageName)) leftBehind.push_back(std::move(layer));
  names.reserve(leftBehind.size() + 1);
  for (const std::string& name : leftBehind) names.emplace_back(JoinPath(directory, name));
  names.emplace_back(directory, cleanup::RegisteredName::Kind::Directory);
  return names;
}

}  // namespace

PreviewScene::PreviewScene(const SceneRecord& record, const SceneOptions& placement, int width,
                           int height, const RunEnvironment& environment)
    : copies_(record.pictureIncludes),
      width_(width),
      height_(height),
      studio_(placement.look == SceneLook::Studio) {
  {
    // The directory is known to the cleanup before an interrupt takes effect.
    const cleanup::DeferInterrupts untilRegistered;
    directory_ = MakeTemporaryDirectory("tesslar-preview-");
    try {
      removedByInterrupt_ = RemovedByInterrupt(directory_);
    } catch (...) {
      std::error_code ignored;
      fs::remove(directory_, ignored);
      throw;
    }
  }
  try {
    std::error_code error;
    fs::create_directory_symlink(record.includeDirectory, fs::path(directory_) / kIncludeLink,
                                 error);
    if (error) {
      throw FileError(FileError::Access::Write, JoinPath(directory_, kIncludeLink),
                      SystemReason(error));
    }
    if (copies_) {
      fs::create_directory_symlink(copies_->directory(), fs::path(directory_) / kPictureCopiesLink,
                                   error);
      if (error) {
        throw FileError(FileError::Access::Write, JoinPath(directory_, kPictureCopiesLink),
                        SystemReason(error));
      }
    }
    SceneOptions fitted = placement;
    fitted.fitCamera = true;
    if (!fitted.aspect) fitted.aspect = static_cast<double>(width) / height;
    // The includes are found through the link, by their names alone.
    SceneRecord linked = record;
    linked.includeRoute.clear();
    WriteSceneFile(JoinPath(directory_, kSceneName), linked, fitted, environment);
    CopySceneMaterials(record, placement, JoinPath(directory_, kMaterialsFileName), environment);
  } catch (...) {
    RemoveDirectory();
    throw;
  }
}

PreviewScene::~PreviewScene() { RemoveDirectory(); }

// Removed while an interrupt would still remove it too: a signal in between leaves
// nothing.
void PreviewScene::RemoveDirectory() noexcept {
  std::error_code ignored;
  fs::remove_all(directory_, ignored);
  removedByInterrupt_.clear();
}

std::vector<std::string> PreviewScene::PovRayArguments() const {
  return PovRayRenderArguments(kSceneName, kImageName, kIncludeLink, width_, height_,
                               copies_ ? kPictureCopiesLink : std::string_view());
}

std::vector<std::string> PovRayRenderArguments(std::string_view scene, std::string_view image,
                                               std::string_view library, int width, int height,
                                               std::string_view copies) {
  std::vector<std::string> arguments = {"+I" + std::string(scene), "+O" + std::string(image),
                                        "+FN",  // PNG
                                        "+W" + std::to_string(width),
                                        "+H" + std::to_string(height)};
  // POV-Ray looks for an include in its working directory, then in its libraries in
  // the order they are given.
  if (!copies.empty()) arguments.push_back("+L" + std::string(copies));
  arguments.insert(arguments.end(), {"+L" + std::string(library),
                                     "-D",    // no window of POV-Ray's own
                                     "-P",    // no pause at the end
                                     "+V"});  // progress lines
  return arguments;
}

std::vector<ProcessJob> PictureJobs(const PreviewScene& preview, const PictureSettings& settings) {
  if (!settings.transparent || !preview.studio()) return {PictureJob(preview, settings)};
  StillNames names;
  names.directory = preview.directory();
  names.scene = kSceneName;
  names.image = kImageName;
  names.library = kIncludeLink;
  if (preview.HasCopies()) names.copies = kPictureCopiesLink;
  names.logPath = preview.LogPath();
  names.width = settings.width;
  names.height = settings.height;
  // The directory knows every name the layers leave from the start.
  return StillJobs(names, settings, true,
                   [&](std::string_view name) { return JoinPath(preview.directory(), name); });
}

std::string PreviewScene::ScenePath() const { return JoinPath(directory_, kSceneName); }

std::string PreviewScene::ImagePath() const { return JoinPath(directory_, kImageName); }

std::string PreviewScene::LogPath() const { return JoinPath(directory_, kLogName); }

void CopySceneMaterials(const SceneRecord& record, const SceneOptions& placement,
                        const std::string& target, const RunEnvironment& environment) {
  if (!placement.UsesMaterials()) return;
  const std::string besideScene =
      PathText(NativePath(record.path).parent_path() / NativePath(std::string(kMaterialsFileName)));
  if (environment.files.Inspect(besideScene).kind == FileFacts::Kind::Regular) {
    CopyFileReplacing(besideScene, target, environment.files);
  } else {
    WriteMaterialsFile(target, environment);
  }
}

void CopyFileReplacing(const std::string& source, const std::string& target, FileSystem& files) {
  const auto input = files.OpenForReading(source);
  const auto output = files.CreateReplacing(target);
  char buffer[1 << 16];
  while (const std::size_t got = input->Read(buffer, sizeof buffer)) output->Write(buffer, got);
  output->Commit();
}

namespace {

// A message of POV-Ray's that is an error: "Parse Error: ...", "Fatal error in parser",
// not its warning "Possible Parse Error: ..." and no "Parse Warning".
bool IsErrorLine(std::string_view line) {
  if (line.starts_with("Possible ") || line.find("Warning") != std::string_view::npos) {
    return false;
  }
  return line.find("Error") != std::string_view::npos ||
         line.find("error") != std::string_view::npos;
}

}  // namespace

std::string FirstPovRayError(std::string_view output) {
  std::string error;
  bool inError = false;
  while (!output.empty()) {
    const std::size_t end = output.find_first_of("\r\n");
    const std::string_view line = output.substr(0, end);
    output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
    // POV-Ray wraps long messages onto lines that start with a blank; those of a
    // warning are part of the warning, whatever words they hold.
    if (!line.empty() && line.front() == ' ') {
      if (inError) error.append(line);
      continue;
    }
    if (inError) break;
    if (IsErrorLine(line)) {
      error.assign(line);
      inError = true;
    }
  }
  return error;
}

std::string RenderEndText(const PovRayEnd& end, std::string_view program) {
  const std::string name(program);
  if (end.signalled) return name + " wurde mit Signal " + std::to_string(end.status) + " beendet";
  std::string text = name + " endete mit Status " + std::to_string(end.status);
  if (!end.picture) text += " ohne Bild";
  return text;
}

std::optional<int> RenderedPercent(std::string_view line) {
  if (!line.starts_with("Rendered ")) return std::nullopt;
  const std::size_t open = line.rfind('(');
  if (open == std::string_view::npos || !line.ends_with("%)")) return std::nullopt;
  int percent = 0;
  const char* const first = line.data() + open + 1;
  const char* const last = line.data() + line.size() - 2;
  const auto [end, error] = std::from_chars(first, last, percent);
  if (error != std::errc() || end != last) return std::nullopt;
  return percent;
}

}  // namespace tesslar
