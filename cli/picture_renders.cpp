#include "picture_renders.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "povray_process.h"
#include "printable_text.h"
#include "progress_terminal.h"
#include "tesslar/file_system.h"
#include "tesslar/mod_std.h"
#include "tesslar/native_path.h"
#include "tesslar/picture_space.h"
#include "tesslar/preview.h"
#include "tesslar/render_job.h"
#include "tesslar/views_sheet.h"

namespace fs = std::filesystem;

namespace tesslar::cli {

namespace {

void Complain(const std::string& text) { PrintMessage(stderr, text); }

// How the messages name a program: the package and the command where they differ.
std::string ProgramTitle(std::string_view program) {
  if (program == kPovRayProgram) return "POV-Ray (povray)";
  if (program == "convert") return "ImageMagick (convert)";
  return std::string(program);
}

// Tells how a run of program ended, for the picture called what ("Vorschau"); true
// when it gave what it should.
bool Succeeded(const RenderResult& result, std::string_view what, std::string_view program) {
  switch (result.status) {
    case RenderResult::Status::NotFound:
      Complain(std::string(what) + " nicht möglich: " + ProgramTitle(program) +
               " ist nicht installiert oder nicht im PATH");
      return false;
    case RenderResult::Status::Failed:
      Complain(std::string(what) + " misslungen, " +
               (program == kPovRayProgram ? std::string("POV-Ray") : std::string(program)) +
               " meldet: " + result.problem);
      return false;
    case RenderResult::Status::Rendered:
      break;
  }
  return true;
}

// Said before a picture unless quiet; POV-Ray's progress follows on a terminal only
// (a log or a script gets this line).
void Announce(const RunRequest& request, std::string_view text) {
  if (!request.quiet) PrintMessage(stderr, std::string(text));
}

std::FILE* ProgressStream(const RunRequest& request) {
  return !request.quiet && StderrShowsProgressLine() ? stderr : nullptr;
}

// Runs the jobs of one picture one after the other, until one fails.
bool RanInTurn(const std::vector<ProcessJob>& jobs, std::string_view what, std::FILE* terminal) {
  for (const ProcessJob& job : jobs) {
    if (!Succeeded(RunJob(job, terminal), what, job.program)) return false;
  }
  return true;
}

// Runs render, a callable that gives false when it failed and said so; a file error is
// the failure of the picture called what.
template <class Render>
bool Guarded(std::string_view what, Render&& render) {
  try {
    return render();
  } catch (const FileError& error) {
    Complain(std::string(what) + " misslungen: " + error.Message());
    return false;
  }
}

// The fitted view of the run's scene.
bool WritePreview(const RunRequest& request, const SceneRecord& scene) {
  Announce(request, "Vorschau wird gerendert …");
  return Guarded("Vorschau", [&] {
    const PreviewScene preview(scene, request.scene, request.previewWidth, request.previewHeight);
    if (!Succeeded(RenderPreview(preview, ProgressStream(request)), "Vorschau", kPovRayProgram)) {
      return false;
    }
    CopyFileReplacing(preview.ImagePath(), request.previewPath, DiskFileSystem::Instance());
    return true;
  });
}

// The run's scene as written.
bool WriteRender(const RunRequest& request, const RunOutcome& outcome) {
  Announce(request, "Bild wird gerendert …");
  return Guarded("Bild", [&] {
    const SceneRender render(outcome.scenePath, request.picture, request.scene.look,
                             outcome.scene.pictureIncludes);
    if (!RanInTurn(render.jobs(), "Bild", ProgressStream(request))) return false;
    CopyFileReplacing(render.ImagePath(), request.renderPath, DiskFileSystem::Instance());
    return true;
  });
}

// A whole turn of the assembly: POV-Rays side by side, a few a core, render their runs
// of the frames, then they are joined into the animation.
bool WriteTurntable(const RunRequest& request, const SceneRecord& scene) {
  constexpr std::string_view kWhat = "Drehanimation";
  Announce(request, "Drehanimation wird gerendert …");
  return Guarded(kWhat, [&] {
    const unsigned cores = std::thread::hardware_concurrency();
    const TurntableRender turntable(scene, request.scene, request.picture, request.turntableFrames,
                                    cores == 0 ? 1 : static_cast<int>(cores),
                                    request.turntableFormat);
    // Known before the frames take their time.
    const std::vector<ProcessJob>& assembly =
        FoundOnPath(turntable.assembly().front().program) || turntable.convertAssembly().empty()
            ? turntable.assembly()
            : turntable.convertAssembly();
    if (!FoundOnPath(assembly.front().program)) {
      return Succeeded({RenderResult::Status::NotFound, {}}, kWhat,
                       turntable.assembly().front().program);
    }
    if (!Succeeded(RunSideBySide(turntable.renders(), turntable.frames(), ProgressStream(request)),
                   kWhat, kPovRayProgram)) {
      return false;
    }
    for (const ProcessJob& job : assembly) {
      if (!Succeeded(RunJob(job, nullptr), kWhat, job.program)) return false;
    }
    CopyFileReplacing(assembly.back().outputs.front(), request.turntablePath,
                      DiskFileSystem::Instance());
    return true;
  });
}

// Each converted input's part alone, fitted, in a picture of its own.
bool WriteThumbnails(const RunRequest& request, const SceneRecord& scene) {
  Announce(request, "Miniaturbilder werden gerendert …");
  const std::vector<IncludeName> includes = IncludeNamesOf(request.names);
  bool directoryMade = false;
  for (std::size_t i = 0; i < request.names.size(); ++i) {
    const SceneRecord part = RecordOfInclude(scene, includes[i].name);
    if (part.meshes.empty()) continue;  // not converted: the run has said why
    const std::string target =
        JoinPath(request.thumbnailDirectory, ThumbnailName(request.names[i]));
    const std::string what = "Miniaturbild " + target;
    const bool written = Guarded(what, [&] {
      const PreviewScene preview(part, request.scene, request.picture.width,
                                 request.picture.height);
      if (!RanInTurn(PictureJobs(preview, request.picture), what, ProgressStream(request))) {
        return false;
      }
      if (!directoryMade) {
        std::error_code error;
        fs::create_directories(NativePath(request.thumbnailDirectory), error);
        if (error) {
          throw FileError(FileError::Access::Write, request.thumbnailDirectory,
                          SystemReason(error));
        }
        directoryMade = true;
      }
      CopyFileReplacing(preview.ImagePath(), target, DiskFileSystem::Instance());
      return true;
    });
    if (!written) return false;
  }
  return true;
}

// The front, top, left side and iso views on one sheet.
bool WriteSheet(const RunRequest& request, const SceneRecord& scene) {
  Announce(request, "Ansichten werden gerendert …");
  return Guarded("Blatt", [&] {
    const ViewsSheet sheet(scene, request.scene, request.picture);
    if (!Succeeded(RunJob(PictureJob(sheet.preview(), request.picture), ProgressStream(request)),
                   "Blatt", kPovRayProgram)) {
      return false;
    }
    CopyFileReplacing(sheet.preview().ImagePath(), request.sheetPath, DiskFileSystem::Instance());
    return true;
  });
}

// The bytes of the pictures that RenderPictures renders after outcome.
std::vector<PictureBytes> PicturesToRender(const RunRequest& request, const RunOutcome& outcome) {
  std::vector<PictureBytes> pictures;
  if (!request.previewPath.empty()) {
    const std::uint64_t frame = FrameBytes(request.previewWidth, request.previewHeight, false);
    pictures.push_back({"Die Vorschau", frame, frame, request.previewPath});
  }
  if (outcome.converted == 0) return pictures;
  const PictureSettings& settings = request.picture;
  const std::uint64_t frame = FrameBytes(settings.width, settings.height, settings.transparent);
  if (!request.renderPath.empty())
    pictures.push_back({"Das Bild", frame, frame, request.renderPath});
  if (!request.turntablePath.empty()) {
    pictures.push_back(TurntableBytes(settings, request.turntableFrames, request.turntableFormat,
                                      request.turntablePath));
  }
  if (!request.sheetPath.empty())
    pictures.push_back({"Das Blatt", frame, frame, request.sheetPath});
  if (!request.thumbnailDirectory.empty()) {
    pictures.push_back({"Die Miniaturbilder", frame,
                        frame * static_cast<std::uint64_t>(outcome.converted),
                        JoinPath(request.thumbnailDirectory, "-")});
  }
  return pictures;
}

}  // namespace

bool RenderPictures(const RunRequest& request, const RunOutcome& outcome) {
  // Known before the first frame takes its time.
  if (const std::string shortage = SpaceShortage(PicturesToRender(request, outcome));
      !shortage.empty()) {
    Complain(shortage);
    return false;
  }
  if (!request.previewPath.empty() && !WritePreview(request, outcome.scene)) return false;
  // Without a converted file the scene was left as it was, and there is no part to show.
  if (outcome.converted == 0) return true;
  if (!request.renderPath.empty() && !WriteRender(request, outcome)) return false;
  if (!request.turntablePath.empty() && !WriteTurntable(request, outcome.scene)) return false;
  if (!request.sheetPath.empty() && !WriteSheet(request, outcome.scene)) return false;
  if (!request.thumbnailDirectory.empty() && !WriteThumbnails(request, outcome.scene)) {
    return false;
  }
  return true;
}

}  // namespace tesslar::cli
