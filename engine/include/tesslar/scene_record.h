#pragma once
// What a completed run put into its scene: every mesh with its include file and its
// extents. Enough to write the scene again with other options, as the preview and
// "take the camera over" do.

#include <memory>
#include <string>
#include <vector>

#include "tesslar/extents.h"
#include "tesslar/run_environment.h"
#include "tesslar/scene_options.h"
#include "tesslar/triangle_store.h"

namespace tesslar {

class PictureIncludes;

struct SceneMesh {
  std::string identifier;   // the declared name, SW_Mesh_<n> or SW_Mesh_<n>_<k>
  std::string includePath;  // the include file that declares it
  // Its solid's name in the STL file, or the file's name without extension for a solid
  // without one: what a material is given to (tesslar/scene_look.h).
  std::string solidName;
  bool firstOfFile = true;  // the scene's include line is written for the first only
  std::size_t pigment = 0;  // its colour in the scene: 0 the red, others by --colors
  Extents extents;          // empty when the run collected none (see RunSettings)
  // Its surface is closed, each edge shared by two faces of opposite direction; known
  // only when the run kept the triangles for a section.
  bool closed = false;
};

struct SceneRecord {
  std::string path;              // the scene file as written
  std::string includeDirectory;  // where every include file of the run lies
  // The way from the scene's directory to includeDirectory as the include lines name it
  // before each file's name, '/' at its end ("../parts/"); empty for the name alone.
  std::string includeRoute;
  std::vector<SceneMesh> meshes;
  // The triangles of the meshes, when the run kept them: the edges drawn in a scene
  // are measured from them.
  std::shared_ptr<const TriangleStore> triangles;
  // Faster copies of its large includes for the pictures rendered from it, when the run
  // was asked for them (RunSettings::pictureIncludes); the scene itself never names them.
  std::shared_ptr<const PictureIncludes> pictureIncludes;
  // The run was asked for a section: each mesh's closed is measured, and the include
  // files declare each mesh's inside, which POV-Ray's cut faces need.
  bool readyToCut = false;

  // All meshes together, in the coordinates of the include files.
  Extents AssemblyExtents() const {
    Extents all;
    for (const SceneMesh& mesh : meshes) all.Merge(mesh.extents);
    return all;
  }
};

// Writes the scene of record to path exactly as a run with these options writes it,
// through a temporary file that replaces path when complete. Throws FileError.
void WriteSceneFile(const std::string& path, const SceneRecord& record, const SceneOptions& options,
                    const RunEnvironment& environment = RunEnvironment::System());

}  // namespace tesslar
