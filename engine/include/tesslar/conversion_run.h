#pragma once
// One execution of the GO command: asks for the scene path, converts every selected
// STL file into its include file and writes the scene that assembles them all.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tesslar/conversion_options.h"
#include "tesslar/run_environment.h"
#include "tesslar/run_observer.h"
#include "tesslar/scene_options.h"
#include "tesslar/scene_record.h"
#include "tesslar/triangle_store.h"

namespace tesslar {

inline constexpr std::string_view kSceneNameText = "tesslar_main.pov";
inline constexpr std::string_view kSceneFilter = "POV Scenes (*.pov)|*.pov";

// The include file of one input of a run, named as the run writes it.
struct IncludeName {
  std::string name;
  // The name it would have had, when that holds other than ASCII characters: POV-Ray 3.7
  // cannot open such a name, so the include is given an ASCII one. Empty otherwise.
  std::string original;
};

// The include names of a run's inputs, in their order: the input's name with ".inc" for
// its extension. A name that holds other than ASCII characters is spelt in ASCII as the
// aliases are (Gehäuse.inc as Gehaeuse.inc), with "_2", "_3", ... before ".inc" where
// another input or include of the run has that name already (in the file system's
// comparison); an ASCII name stays as it is, and one name is always spelt the same way.
std::vector<IncludeName> IncludeNamesOf(const std::vector<std::string>& selectedNames);

// How a run ended, for callers that report it (the window shows everything already
// through its observer and may ignore it).
struct RunOutcome {
  enum class Status {
    Cancelled,  // no scene path chosen; nothing written
    Completed,  // the scene file is written (or, as settings ask, left alone)
    Failed,     // stopped by a file error; the scene file is not written
  };
  Status status = Status::Cancelled;
  int converted = 0;  // files whose include file was written
  int skipped = 0;    // missing, refused or unreadable files
  int faulty = 0;     // converted files with parts left out, or whose include line POV-Ray
                      // 3.7 cannot open from the scene's directory
  // For each selected file in its order, whether its include file was written.
  std::vector<bool> convertedFiles;
  // The materials include beside the scene is there, but POV-Ray cannot read it.
  bool materialsUnreadable = false;
  // The triangles written into the include files of the converted files.
  std::int64_t trianglesWritten = 0;
  // The scene file chosen, completed with ".pov".
  std::string scenePath;
  // The completed scene's meshes, when the run collected extents or fitted its camera.
  SceneRecord scene;
  // Every triangle the run read, when asked (RunSettings::keepTriangles); else null.
  std::shared_ptr<const TriangleStore> triangles;
};

struct RunSettings {
  // The window writes the scene of every run; the converter leaves an older scene
  // alone when no file could be converted (a mistyped name must not empty it).
  bool sceneWithoutConvertedFile = true;
  // Camera fitted to the assembly, scale and Z-up turn; all off by default.
  SceneOptions scene;
  // Collect every mesh's extents even when the scene needs none (a preview will).
  // Reading the coordinates costs time, so it is done only when asked for.
  bool collectExtents = false;
  // Keep every triangle read, for a front end that draws the assembly itself: about
  // 36 bytes a triangle, and reading the numbers costs time.
  bool keepTriangles = false;
  // Write a mesh2 copy of each large include that the options write as a plain mesh,
  // for the pictures to be rendered from the outcome's record (tesslar/picture_includes.h).
  // A copy that cannot be written is left out: the pictures read the include instead.
  bool pictureIncludes = false;
  // What the run writes beyond the plain form; the window leaves it as it is.
  ConversionOptions output;
  // Remove, and tell once, what runs and renders killed outright left: their hidden
  // files in the run's output directories and their render directories.
  bool removeLeftovers = false;
};

class ConversionRun {
 public:
  explicit ConversionRun(RunEnvironment environment = RunEnvironment::System(),
                         RunSettings settings = {})
      : environment_(environment), settings_(settings) {}

  // directory as the window shows it; names without directory, in list order.
  RunOutcome Execute(const std::string& directory, const std::vector<std::string>& selectedNames,
                     RunObserver& observer);

 private:
  RunEnvironment environment_;
  RunSettings settings_;
};

}  // namespace tesslar
