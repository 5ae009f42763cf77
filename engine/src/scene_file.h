#pragma once
// The scene file of one run: camera, light and sky, one include line per converted
// file and the assembly block that places every mesh, gathered until Finish (in
// memory, and beyond a megabyte in a spool file, so that memory stays bounded).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mesh_sink.h"
#include "tesslar/run_environment.h"
#include "text_writer.h"

namespace tesslar {

class SceneFile : public MeshSink {
 public:
  explicit SceneFile(const RunEnvironment& environment) : environment_(environment) {}

  // Starts the file with its fixed head. Throws FileError.
  void Create(const std::string& scenePath);

  // Writes the include line at a file's first solid and adds the solid's assembly entry.
  void AddMesh(std::int32_t meshNumber, std::int64_t solidNumber,
               std::string_view includePath) override;

  // Writes the assembly block; only now does the file replace an older one. Throws FileError.
  void Finish();

 private:
  const RunEnvironment& environment_;
  std::string scenePath_;
  std::optional<TextWriter> out_;
  std::string assembly_;              // the assembly text not yet spooled
  std::unique_ptr<SpoolFile> spool_;  // the assembly text before it, when there is more
};

}  // namespace tesslar
