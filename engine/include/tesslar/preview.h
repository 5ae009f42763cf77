#pragma once
// The preview of a run: its assembly seen with the fitted camera or one given, rendered
// by POV-Ray from a scene of its own in a temporary directory, so that the run's files
// stay as the run's options made them. The front ends start POV-Ray themselves, each in its own
// way, with the arguments given here, and read its output with the helpers below.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tesslar/file_system.h"
#include "tesslar/scene_options.h"
#include "tesslar/scene_record.h"

namespace tesslar {

namespace cleanup {
class RegisteredName;
}

inline constexpr std::string_view kPovRayProgram = "povray";

class PreviewScene {
 public:
  // Makes the temporary directory and writes the scene there: the record's meshes with
  // placement's scale and turn, and its camera where it gives one, else the camera
  // fitted from placement's view. Throws FileError.
  PreviewScene(const SceneRecord& record, const SceneOptions& placement, int width, int height,
               const RunEnvironment& environment = RunEnvironment::System());
  // Removes the directory with all that POV-Ray left in it. An interrupt removes it
  // too while it lives (tesslar/interrupt_cleanup.h).
  ~PreviewScene();
  PreviewScene(const PreviewScene&) = delete;
  PreviewScene& operator=(const PreviewScene&) = delete;

  // POV-Ray's working directory, and its arguments (without the program's name).
  // POV-Ray joins its arguments into one text and splits that at blanks, so no path of
  // the user's may stand in them: the include files' directory is reached through a
  // link in the temporary directory, and the picture is written there too.
  const std::string& directory() const { return directory_; }
  std::vector<std::string> PovRayArguments() const;
  // The scene POV-Ray renders.
  std::string ScenePath() const;
  // The rendered picture, once POV-Ray has finished.
  std::string ImagePath() const;
  // Where a front end keeps POV-Ray's output, in the directory.
  std::string LogPath() const;
  // Whether the scene has the studio look.
  bool studio() const { return studio_; }
  // Whether the directory links the record's faster copies of its includes.
  bool HasCopies() const { return copies_ != nullptr; }

 private:
  void RemoveDirectory() noexcept;

  std::string directory_;
  std::vector<cleanup::RegisteredName> removedByInterrupt_;  // the directory and its files
  std::shared_ptr<const PictureIncludes> copies_;            // read before the includes, if any
  int width_;
  int height_;
  bool studio_;
};

// POV-Ray's arguments for one picture, all names relative to its working directory:
// scene in, PNG out, the library directory for the includes (copies, when given, a
// library searched before it: the faster copies of tesslar/picture_includes.h), no
// window, no pause, the progress lines.
std::vector<std::string> PovRayRenderArguments(std::string_view scene, std::string_view image,
                                               std::string_view library, int width, int height,
                                               std::string_view copies = {});

// The name of the link in a render's directory to the record's faster copies of its
// includes (tesslar/picture_includes.h), searched before the includes.
inline constexpr std::string_view kPictureCopiesLink = "copies";

// Puts the materials that the scene of record renders with at target, in a render's
// own directory, when placement uses any: those beside the record's scene, as a user
// may have changed them, else the include as a run writes it. Throws FileError.
void CopySceneMaterials(const SceneRecord& record, const SceneOptions& placement,
                        const std::string& target, const RunEnvironment& environment);

// Copies the rendered picture to target through a temporary file. Throws FileError.
void CopyFileReplacing(const std::string& source, const std::string& target, FileSystem& files);

// The first error that POV-Ray reported in its output, the lines it wrapped onto joined
// again; empty when it reported none. Its warning "Possible Parse Error" is no error.
std::string FirstPovRayError(std::string_view output);

// How POV-Ray ended a render, as the front end that started it saw it.
struct PovRayEnd {
  bool signalled = false;  // ended by a signal instead of exiting
  int status = 0;          // its exit status, or the signal that ended it
  bool picture = false;    // the picture is there to be shown
  bool Rendered() const { return !signalled && status == 0 && picture; }
};

// How a render that did not give its picture ended, for the user: "POV-Ray endete mit
// Status 1 ohne Bild", "POV-Ray wurde mit Signal 9 beendet"; program names another
// that was started so.
std::string RenderEndText(const PovRayEnd& end, std::string_view program = "POV-Ray");

// The share rendered, in per cent, when line is one of POV-Ray's progress lines
// ("Rendered 1024 of 307200 pixels (0%)").
std::optional<int> RenderedPercent(std::string_view line);

}  // namespace tesslar
