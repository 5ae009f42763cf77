#pragma once
// Where the STL translation hands every solid it meets: the run's scene file.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tesslar/extents.h"

namespace tesslar {

class MeshSink {
 public:
  virtual ~MeshSink() = default;

  // solidNumber counts the solids of one input file from 1; together with the mesh
  // number it names the mesh (see MeshIdentifier).
  virtual void AddMesh(std::int32_t meshNumber, std::int64_t solidNumber,
                       std::string_view includePath) = 0;

  // The name of the solid of the mesh last added, as a material names it (SceneMesh).
  virtual void NameMesh(std::string_view) {}

  // Where the vertices of the mesh last added go (valid until the next AddMesh), or
  // null when the meshes' extents are not wanted.
  virtual Extents* MeshExtents() { return nullptr; }
  // Whether MeshExtents gives extents, for every mesh of the run.
  virtual bool RecordsExtents() const { return false; }
  // The mesh last added's entry in kScenePalette, as the scene colours it.
  virtual std::size_t MeshPigment() const { return 0; }
};

}  // namespace tesslar
