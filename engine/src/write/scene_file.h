#pragma once
// The scene file of one run: camera, light and sky, one include line per converted
// file and the assembly block that places every mesh, gathered until Finish (in
// memory, and beyond a megabyte in a spool file, so that memory stays bounded). When
// asked, it also keeps a record of every mesh with its extents; a head of our own needs
// them, so then the whole file waits for Finish and is written from the record.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tesslar/run_environment.h"
#include "tesslar/scene_options.h"
#include "tesslar/scene_palette.h"
#include "tesslar/scene_record.h"
#include "write/mesh_sink.h"
#include "write/text_writer.h"

namespace tesslar {

// Whether the options ask for a head of our own, with a camera that needs the whole
// assembly's extents: then the whole file is written from the record at Finish.
inline bool WrittenAtFinish(const SceneOptions& options) {
  return options.fitCamera || options.camera.has_value();
}

class SceneFile : public MeshSink {
 public:
  // recordMeshes: keep every mesh with its extents (a head of our own does anyway).
  // colors: every mesh in a colour of its own, the first in the red all get without.
  explicit SceneFile(const RunEnvironment& environment, const SceneOptions& options = {},
                     bool recordMeshes = false, bool colors = false)
      : environment_(environment),
        options_(options),
        recording_(recordMeshes || WrittenAtFinish(options)),
        colors_(colors) {}

  // Starts the file with its fixed head; includeRoute goes before the name in every
  // include line (SceneRecord::includeRoute). Throws FileError.
  void Create(const std::string& scenePath, std::string_view includeRoute = {});

  // Writes the include line at a file's first solid and adds the solid's assembly entry.
  void AddMesh(std::int32_t meshNumber, std::int64_t solidNumber,
               std::string_view includePath) override;
  void NameMesh(std::string_view solidName) override {
    if (recording_ && !record_.meshes.empty()) record_.meshes.back().solidName = solidName;
  }
  Extents* MeshExtents() override {
    return recording_ && !record_.meshes.empty() ? &record_.meshes.back().extents : nullptr;
  }
  bool RecordsExtents() const override { return recording_; }
  std::size_t MeshPigment() const override { return meshes_ == 0 ? 0 : PigmentOf(meshes_ - 1); }

  // Writes the assembly block; only now does the file replace an older one. The run's
  // triangles, when kept, go into the record, and the technical views are measured
  // from them. Throws FileError.
  void Finish(std::shared_ptr<const TriangleStore> triangles = nullptr);

  // The meshes recorded (none unless asked) and the scene path.
  SceneRecord TakeRecord() { return std::move(record_); }

 private:
  // The pigment of the run's mesh at index; without the colors option every mesh has
  // the first, the red.
  std::size_t PigmentOf(std::size_t index) const {
    return colors_ ? index % kScenePalette.size() : 0;
  }

  const RunEnvironment& environment_;
  std::string scenePath_;
  std::optional<TextWriter> out_;
  std::string assembly_;              // the assembly text not yet spooled
  std::unique_ptr<SpoolFile> spool_;  // the assembly text before it, when there is more
  const SceneOptions options_;
  const bool recording_;
  const bool colors_;
  std::size_t meshes_ = 0;  // added so far
  SceneRecord record_;
};

}  // namespace tesslar
