#pragma once
// Pictures of a run beyond the preview, each rendered by POV-Ray in a temporary
// directory of its own: the run's scene as written, and a whole turn of the assembly
// about its up axis as frames joined into an animation. As with the preview, the front
// ends start the programs themselves, with the jobs given here, and every name a job
// leaves in its directory is removed at the end and by an interrupt.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tesslar/option_values.h"
#include "tesslar/preview.h"
#include "tesslar/run_environment.h"
#include "tesslar/scene_options.h"
#include "tesslar/scene_record.h"

namespace tesslar {

namespace cleanup {
class RegisteredName;
}

// What the pictures of a run share.
struct PictureSettings {
  int width = kDefaultPictureWidth;
  int height = kDefaultPictureHeight;
  RenderQuality quality = kDefaultQuality;
  // An alpha channel: the picture is transparent where the scene shows nothing or a
  // background that transmits (a sky_sphere and an opaque background stay as they are);
  // the scene sees Tesslar_Transparent declared.
  bool transparent = false;
};

// POV-Ray's arguments for the settings beyond the size: anti-aliasing as the quality
// asks, Tesslar_Quality declared, and the alpha channel.
std::vector<std::string> QualityArguments(const PictureSettings& settings);

// One program to start and what it must leave behind.
struct ProcessJob {
  std::string program;                 // found on PATH: "povray", "convert", "ffmpeg"
  std::string directory;               // its working directory
  std::vector<std::string> arguments;  // without the program's name
  std::string logPath;                 // where its output is kept, for a failure's message
  std::vector<std::string> outputs;    // the files it makes; each must be there afterwards
};

// The preview's render as a job, with the settings' size and quality. Transparent in
// the studio, it shows the parts alone, without their shadow.
ProcessJob PictureJob(const PreviewScene& preview, const PictureSettings& settings);
// The preview's picture as the jobs to run one after the other, the last leaving it at
// preview.ImagePath(): PictureJob's, or transparent in the studio, three POV-Ray
// renders and ImageMagick's convert that lay the parts over their soft shadow, the
// floor itself transparent.
std::vector<ProcessJob> PictureJobs(const PreviewScene& preview, const PictureSettings& settings);

// The name of an input's thumbnail: gear.stl gives gear.png.
std::string ThumbnailName(std::string_view input);

// The meshes of record that the include file of that name declares, with their include
// lines: one file's part alone.
SceneRecord RecordOfInclude(const SceneRecord& record, std::string_view includeName);

// A temporary directory of a render, made below the system's temporary directory and
// removed with all in it at the end. An interrupt removes it too, with every name
// claimed in it.
class RenderFolder {
 public:
  // Throws FileError.
  explicit RenderFolder(std::string_view prefix);
  ~RenderFolder();
  RenderFolder(const RenderFolder&) = delete;
  RenderFolder& operator=(const RenderFolder&) = delete;

  const std::string& path() const { return path_; }
  // The path of name in the folder, which an interrupt removes from now on; claimed
  // before anything makes it.
  std::string Claim(std::string_view name);
  // A link named name to the directory target (an interrupt removes the link alone).
  // Throws FileError.
  std::string Link(std::string_view name, const std::string& target);

 private:
  std::string path_;
  std::vector<cleanup::RegisteredName> names_;  // the directory first
};

// The run's scene rendered as written. POV-Ray gets plain names only (it splits its
// command line at blanks): it renders a copy of the scene in the folder, and the
// scene's directory is reached through a link given as a library path, so that the
// scene's include lines resolve as beside it. With copies (the record's faster copies
// of its includes), the copy's include line of an include that has one names it alone,
// and the copies are found first.
class SceneRender {
 public:
  // look: the scene's, which says how a transparent picture is made (PictureJobs).
  // Throws FileError.
  SceneRender(const std::string& scenePath, const PictureSettings& settings,
              SceneLook look = SceneLook::Classic,
              std::shared_ptr<const PictureIncludes> copies = nullptr,
              FileSystem& files = DiskFileSystem::Instance());

  // To be run one after the other.
  const std::vector<ProcessJob>& jobs() const { return jobs_; }
  const std::string& ImagePath() const { return jobs_.back().outputs.front(); }

 private:
  std::shared_ptr<const PictureIncludes> copies_;
  RenderFolder folder_;
  std::vector<ProcessJob> jobs_;
};

// The scene text with each include line that names an include copies holds (by its
// name, whatever way to it the line gives) naming it alone.
std::string NamingPictureCopies(std::string_view scene, const PictureIncludes& copies);

// POV-Ray holds its whole picture, some 16 bytes a pixel: the turntable's processes
// together hold about a gigabyte.
inline constexpr long long kPixelsSideBySide = 64LL << 20;

// POV-Ray waits about a quarter of a second at each frame of an animation and more at
// its start, with the core idle (its parts pass their messages by polling): up to three
// processes a core keep the cores busy meanwhile. Beyond one a core only while the
// meshes they hold together stay within kMeshBytesSideBySide: a POV-Ray holds about
// five bytes for each byte of the include files it reads (a mesh2 of 49 MB, a million
// triangles, takes 250 MB), and a large part's frames take so long that the waits hardly
// count.
inline constexpr int kTurntableProcessesPerCore = 3;
inline constexpr long long kMeshBytesSideBySide = 2LL << 30;
inline constexpr long long kMeshBytesPerIncludeByte = 5;

enum class AnimationFormat { Gif, Mp4 };

// A whole turn of the assembly about its up axis: the fitted scene of the run's record
// (from placement's side and in its look), its camera fitted to every angle of the
// turn, and its camera and lights going round the assembly's centre as POV-Ray's
// clock runs, one frame after the other; then the frames joined by ffmpeg: a GIF that
// loops, its one palette made from all frames and used without dither, so that a
// shaded face keeps its colour from frame to frame; or an MP4 in H.264. Without
// ffmpeg, ImageMagick's convert makes the GIF, on one core and a while longer.
class TurntableRender {
 public:
  // frames within kFewestTurntableFrames and kMostTurntableFrames; cores: the
  // processors the frames may take. POV-Rays share the frames, each a run of them, side
  // by side: up to kTurntableProcessesPerCore a core (see there), at most one a frame,
  // and fewer for large pictures, so that the pictures they hold together stay within
  // kPixelsSideBySide; their render threads share the cores.
  // Throws FileError.
  TurntableRender(const SceneRecord& record, const SceneOptions& placement,
                  const PictureSettings& settings, int frames, int cores, AnimationFormat format,
                  const RunEnvironment& environment = RunEnvironment::System());

  int frames() const { return frames_; }
  // The POV-Ray processes, to be run side by side.
  const std::vector<ProcessJob>& renders() const { return renders_; }
  // What joins the frames, once all are rendered: jobs to run one after the other, the
  // last one's one output the animation.
  const std::vector<ProcessJob>& assembly() const { return assembly_; }
  // The same by ImageMagick's convert, for a GIF where ffmpeg is missing; empty for MP4.
  const std::vector<ProcessJob>& convertAssembly() const { return convertAssembly_; }

 private:
  std::shared_ptr<const PictureIncludes> copies_;
  RenderFolder folder_;
  int frames_;
  std::vector<ProcessJob> renders_;
  std::vector<ProcessJob> assembly_;
  std::vector<ProcessJob> convertAssembly_;
};

// Whether a line of POV-Ray's output ends a frame: the statistics after each frame of
// an animation close with its render time.
bool EndsFrame(std::string_view line);

}  // namespace tesslar
