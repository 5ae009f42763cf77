#include "tesslar/render_job.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/temporary_directory.h"
#include "files/temporary_names.h"
#include "preview/still_jobs.h"
#include "preview/turning_scene.h"
#include "tesslar/mod_std.h"
#include "tesslar/native_path.h"
#include "tesslar/picture_includes.h"
#include "tesslar/technical_facts.h"
#include "write/camera_fit.h"

namespace fs = std::filesystem;

namespace tesslar {

namespace {

// The names in a render's folder.
constexpr std::string_view kSceneLink = "scene";  // the run's scene's directory
constexpr std::string_view kIncludeLink = "includes";
constexpr std::string_view kRenderScene = "render.pov";
constexpr std::string_view kRenderImage = "render.png";
constexpr std::string_view kStillScene = "still.pov";  // the turntable's scene before the turn
constexpr std::string_view kTurnScene = "turntable.pov";
constexpr std::string_view kFrameStem = "frame";
constexpr std::string_view kLogName = "povray.log";
// What POV-Ray keeps of a render in progress, named after its picture.
constexpr std::string_view kStateExtension = ".pov-state";

std::string StateName(std::string_view image) {
  return std::string(NameWithoutExtension(image)).append(kStateExtension);
}

// How many digits POV-Ray gives the frame numbers of its file names: as many as the
// last frame's number has.
int FrameDigits(int frames) { return static_cast<int>(std::to_string(frames).size()); }

std::string FrameStem(int frame, int frames) {
  std::string number = std::to_string(frame);
  number.insert(0, static_cast<std::size_t>(FrameDigits(frames)) - number.size(), '0');
  return std::string(kFrameStem) + number;
}

std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

std::string ReadWhole(const std::string& path, FileSystem& files) {
  const auto input = files.OpenForReading(path);
  std::string text;
  char buffer[1 << 16];
  while (const std::size_t got = input->Read(buffer, sizeof buffer)) text.append(buffer, got);
  return text;
}

// The bytes of the include files a render of record reads: the copies where there are.
long long IncludeBytes(const SceneRecord& record, const PictureIncludes* copies,
                       const FileSystem& files) {
  long long bytes = 0;
  for (const SceneMesh& mesh : record.meshes) {
    if (!mesh.firstOfFile) continue;
    const std::string_view name = FileNameOfPath(mesh.includePath);
    const std::string path = copies != nullptr && copies->Holds(name)
                                 ? JoinPath(copies->directory(), name)
                                 : mesh.includePath;
    bytes += static_cast<long long>(files.FileSize(path).value_or(0));
  }
  return bytes;
}

}  // namespace

std::vector<std::string> QualityArguments(const PictureSettings& settings) {
  // Anti-aliasing: the colour difference that makes POV-Ray sample a pixel more finely,
  // the method (1 a fixed grid, 2 adaptive) and its depth. Each stage the fastest that
  // bench/quality measured within its bound of a far finer render (the studio's light
  // samples and radiosity with it, in its head).
  std::vector<std::string> arguments;
  switch (settings.quality) {
    case RenderQuality::Draft:
      arguments = {"+A0.3", "+AM1", "+R2"};
      break;
    case RenderQuality::Normal:
      arguments = {"+A0.1", "+AM2", "+R3"};
      break;
    case RenderQuality::High:
      arguments = {"+A0.05", "+AM2", "+R3"};
      break;
  }
  arguments.push_back("Declare=Tesslar_Quality=" +
                      std::to_string(static_cast<int>(settings.quality)));
  // POV-Ray 3.7 makes transparent only what shows no background or one that transmits
  // (rgbt <r, g, b, 1>), which would be black without the alpha channel: the scene is
  // told, so that it may give its background the transmit then only.
  if (settings.transparent) {
    arguments.insert(arguments.end(), {"+UA", "Declare=Tesslar_Transparent=1"});
  }
  return arguments;
}

ProcessJob PictureJob(const PreviewScene& preview, const PictureSettings& settings) {
  return {std::string(kPovRayProgram),
          preview.directory(),
          Joined(preview.PovRayArguments(), QualityArguments(settings)),
          preview.LogPath(),
          {preview.ImagePath()}};
}

std::string ThumbnailName(std::string_view input) {
  const std::string_view name = FileNameOfPath(input);
  const std::string_view stem =
      name.find('.') == std::string_view::npos ? name : NameWithoutExtension(name);
  return std::string(stem) + ".png";
}

SceneRecord RecordOfInclude(const SceneRecord& record, std::string_view includeName) {
  SceneRecord part = record;
  part.meshes.clear();
  const std::string key = PathKey(includeName);
  for (const SceneMesh& mesh : record.meshes) {
    if (PathKey(FileNameOfPath(mesh.includePath)) == key) part.meshes.push_back(mesh);
  }
  return part;
}

RenderFolder::RenderFolder(std::string_view prefix) {
  // The directory is known to the cleanup before an interrupt takes effect.
  const cleanup::DeferInterrupts untilRegistered;
  path_ = MakeTemporaryDirectory(prefix);
  try {
    names_.emplace_back(path_, cleanup::RegisteredName::Kind::Directory);
  } catch (...) {
    std::error_code ignored;
    fs::remove(NativePath(path_), ignored);
    throw;
  }
}

// Removed while an interrupt would still remove it too: a signal in between leaves
// nothing.
RenderFolder::~RenderFolder() {
  std::error_code ignored;
  fs::remove_all(NativePath(path_), ignored);
  names_.clear();
}

std::string RenderFolder::Claim(std::string_view name) {
  std::string path = JoinPath(path_, name);
  names_.emplace_back(path);
  return path;
}

std::string RenderFolder::Link(std::string_view name, const std::string& target) {
  std::string path = Claim(name);
  std::error_code error;
  fs::create_directory_symlink(NativePath(target), NativePath(path), error);
  if (error) throw FileError(FileError::Access::Write, path, SystemReason(error));
  return path;
}

std::string NamingPictureCopies(std::string_view scene, const PictureIncludes& copies) {
  constexpr std::string_view kOpen = "#include \"";
  std::string named;
  named.reserve(scene.size());
  while (!scene.empty()) {
    const std::size_t end = scene.find('\n');
    std::string_view line = scene.substr(0, end == std::string_view::npos ? scene.size() : end + 1);
    scene.remove_prefix(line.size());
    const std::size_t close = line.find('"', kOpen.size());
    if (line.starts_with(kOpen) && close != std::string_view::npos) {
      // The include lines give the way to an include with '/' alone.
      const std::string_view path = line.substr(kOpen.size(), close - kOpen.size());
      const std::string_view name = path.substr(path.find_last_of('/') + 1);
      if (name.size() < path.size() && copies.Holds(name)) {
        named.append(kOpen).append(name).append(line.substr(close));
        continue;
      }
    }
    named.append(line);
  }
  return named;
}

SceneRender::SceneRender(const std::string& scenePath, const PictureSettings& settings,
                         SceneLook look, std::shared_ptr<const PictureIncludes> copies,
                         FileSystem& files)
    : copies_(std::move(copies)), folder_("tesslar-render-") {
  folder_.Link(kSceneLink, PathText(NativePath(scenePath).parent_path()));
  if (copies_) {
    folder_.Link(kPictureCopiesLink, copies_->directory());
    const std::string scene = NamingPictureCopies(ReadWhole(scenePath, files), *copies_);
    const auto out = files.CreateReplacing(folder_.Claim(kRenderScene));
    out->Write(scene.data(), scene.size());
    out->Commit();
  } else {
    CopyFileReplacing(scenePath, folder_.Claim(kRenderScene), files);
  }
  StillNames names;
  names.directory = folder_.path();
  names.scene = kRenderScene;
  names.image = kRenderImage;
  names.library = kSceneLink;
  if (copies_) names.copies = kPictureCopiesLink;
  names.logPath = folder_.Claim(kLogName);
  names.width = settings.width;
  names.height = settings.height;
  folder_.Claim(kRenderImage);
  folder_.Claim(StateName(kRenderImage));
  jobs_ = StillJobs(names, settings, look == SceneLook::Studio,
                    [&](std::string_view name) { return folder_.Claim(name); });
}

TurntableRender::TurntableRender(const SceneRecord& record, const SceneOptions& placement,
                                 const PictureSettings& settings, int frames, int cores,
                                 AnimationFormat format, const RunEnvironment& environment)
    : copies_(record.pictureIncludes), folder_("tesslar-turntable-"), frames_(frames) {
  folder_.Link(kIncludeLink, record.includeDirectory);
  if (copies_) folder_.Link(kPictureCopiesLink, copies_->directory());
  // The includes are found through the link, by their names alone; the camera is
  // fitted to the box that every angle of the turn stays in.
  SceneRecord linked = record;
  linked.includeRoute.clear();
  const Extents raw = record.AssemblyExtents();
  SceneOptions fitted = placement;
  fitted.fitCamera = true;
  fitted.aspect = static_cast<double>(settings.width) / settings.height;
  // An explosion by the clock keeps the camera still, framing the assembly pulled
  // fully apart; a turn frames the box the exploded assembly turns in.
  TechnicalViews& technical = fitted.technical;
  const bool explodes = technical.explosionByClock && technical.explosion > 0;
  if (technical.explosion > 0) {
    const Extents exploded = ExplodedExtents(record, ExplosionOffsets(record, technical.explosion));
    technical.frame = explodes ? exploded : TurningExtents(exploded, placement);
  } else if (!linked.meshes.empty()) {
    linked.meshes.front().extents = TurningExtents(raw, placement);
  }
  technical.silhouette = explodes;
  const std::string still = folder_.Claim(kStillScene);
  WriteSceneFile(still, linked, fitted, environment);
  if (placement.UsesMaterials()) {
    CopySceneMaterials(record, placement, folder_.Claim(kMaterialsFileName), environment);
  }

  const Extents placed = PlacedExtents(technical.frame ? *technical.frame : raw, placement);
  const bool fits = CanFit(placed);
  const std::string stillText = ReadWhole(still, environment.files);
  const std::string turned =
      explodes ? stillText
               : TurnedWithClock(stillText, fits ? placed.Center() : Vector3{0, 0, 0},
                                 fits ? HeadResolution(placed) : 0.0);
  {
    const auto out = environment.files.CreateReplacing(folder_.Claim(kTurnScene));
    out->Write(turned.data(), turned.size());
    out->Commit();
  }

  // Cyclic: frame k of n shows the clock at (k - 1) / n, so that the last frame comes
  // just before the first again.
  // An explosion is no cycle: its last frame shows the assembly fully apart.
  std::vector<std::string> animation = {"+KFI1", "+KFF" + std::to_string(frames), "+KI0", "+KF1",
                                        "+KC"};
  if (explodes) animation.pop_back();
  const long long pixels = static_cast<long long>(settings.width) * settings.height;
  const long long meshes =
      kMeshBytesPerIncludeByte * IncludeBytes(record, copies_.get(), environment.files);
  const long long onePerCore = std::max(cores, 1);
  const long long processes =
      std::max(onePerCore, std::min(onePerCore * kTurntableProcessesPerCore,
                                    kMeshBytesSideBySide / std::max(meshes, 1LL)));
  const int count = static_cast<int>(std::clamp<long long>(
      std::min(processes, kPixelsSideBySide / std::max(pixels, 1LL)), 1, frames));
  // POV-Ray's own threads share what the processes leave of the cores.
  const std::string threads = "+WT" + std::to_string(std::max(1, cores / count));
  const std::string frameImage = std::string(kFrameStem) + ".png";
  std::vector<std::string> frameNames;
  int first = 1;
  for (int process = 0; process < count; ++process) {
    const int last = first + frames / count - 1 + (process < frames % count ? 1 : 0);
    ProcessJob job;
    job.program = kPovRayProgram;
    job.directory = folder_.path();
    job.arguments =
        Joined(Joined(PovRayRenderArguments(kTurnScene, frameImage, kIncludeLink, settings.width,
                                            settings.height,
                                            copies_ ? kPictureCopiesLink : std::string_view()),
                      animation),
               Joined({"+SF" + std::to_string(first), "+EF" + std::to_string(last), threads},
                      QualityArguments(settings)));
    job.logPath = folder_.Claim("povray-" + std::to_string(process + 1) + ".log");
    for (int frame = first; frame <= last; ++frame) {
      const std::string stem = FrameStem(frame, frames);
      frameNames.push_back(stem + ".png");
      job.outputs.push_back(folder_.Claim(frameNames.back()));
      folder_.Claim(stem + std::string(kStateExtension));
    }
    renders_.push_back(std::move(job));
    first = last + 1;
  }

  const std::string framesPerSecond = std::to_string(kTurntableFramesPerSecond);
  const auto job = [&](std::string program, std::string_view log,
                       std::vector<std::string> arguments, std::string_view output) {
    return ProcessJob{std::move(program),
                      folder_.path(),
                      std::move(arguments),
                      folder_.Claim(log),
                      {folder_.Claim(output)}};
  };
  // ffmpeg reads the frames by their numbered names, in order.
  const std::vector<std::string> readFrames = {
      "-nostdin",
      "-y",
      "-loglevel",
      "error",
      "-framerate",
      framesPerSecond,
      "-start_number",
      "1",
      "-i",
      std::string(kFrameStem) + "%0" + std::to_string(FrameDigits(frames)) + "d.png"};
  if (format == AnimationFormat::Gif) {
    constexpr std::string_view kName = "turntable.gif";
    constexpr std::string_view kPalette = "palette.png";
    // The palette from the colours of every frame, one place for transparency kept;
    // then each frame mapped to it, undithered, and the GIF looping for ever. Every
    // frame whole, as a frame read alone shows it (not the part that changed, over
    // the last); one with transparent pixels is cleared before the next (which would
    // else show through), as ffmpeg marks it.
    assembly_.push_back(
        job("ffmpeg", "palette.log",
            Joined(readFrames, {"-vf", "palettegen=stats_mode=full", std::string(kPalette)}),
            kPalette));
    assembly_.push_back(
        job("ffmpeg", "ffmpeg.log",
            Joined(readFrames,
                   {"-i", std::string(kPalette), "-lavfi", "paletteuse=dither=none", "-gifflags",
                    "-offsetting-transdiff", "-loop", "0", std::string(kName)}),
            kName));
    // A delay in 1/12 s, and looping for ever; transparent frames are cleared before
    // the next. One palette for all frames, made from all of them, and no dither: a
    // shaded face keeps its colour from frame to frame instead of speckling.
    std::vector<std::string> arguments = {"-delay", "1x" + framesPerSecond, "-loop", "0"};
    if (settings.transparent) arguments.insert(arguments.end(), {"-dispose", "background"});
    arguments.push_back("+dither");
    arguments.insert(arguments.end(), frameNames.begin(), frameNames.end());
    arguments.insert(arguments.end(), {"+remap", std::string(kName)});
    convertAssembly_.push_back({"convert", folder_.path(), std::move(arguments),
                                folder_.Claim("convert.log"), assembly_.back().outputs});
  } else {
    constexpr std::string_view kName = "turntable.mp4";
    // H.264 in 4:2:0, which every player shows, needs an even width and height: an odd
    // one gets a row or column more.
    assembly_.push_back(
        job("ffmpeg", "ffmpeg.log",
            Joined(readFrames, {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-vf",
                                "pad=ceil(iw/2)*2:ceil(ih/2)*2", std::string(kName)}),
            kName));
  }
}

bool EndsFrame(std::string_view line) { return line.starts_with("Render Time:"); }

}  // namespace tesslar
