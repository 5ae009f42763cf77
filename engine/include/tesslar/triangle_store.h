#pragma once
// The triangles a run read, kept when the run is asked to (RunSettings::keepTriangles)
// for a front end that draws the assembly itself: every mesh of the scene with its
// corners as floats, in the coordinates of the include files.

#include <cstddef>
#include <string>
#include <vector>

namespace tesslar {

struct StoredMesh {
  std::string identifier;   // as the scene names it (SW_Mesh_<n>...); empty for loose facets
  std::size_t pigment = 0;  // its entry in kScenePalette, as the scene colours it
  // Facets outside every solid: the include file holds them, but the scene's assembly
  // does not place them, so POV-Ray draws them where they stand, without pigment.
  bool loose = false;
  // x, y, z of the three corners of each triangle, one after the other.
  std::vector<float> corners;

  std::size_t TriangleCount() const { return corners.size() / kFloatsPerTriangle; }
  static constexpr std::size_t kFloatsPerTriangle = 9;
};

struct TriangleStore {
  std::vector<StoredMesh> meshes;  // in the order the scene lists them

  std::size_t TriangleCount() const {
    std::size_t count = 0;
    for (const StoredMesh& mesh : meshes) count += mesh.TriangleCount();
    return count;
  }
};

}  // namespace tesslar
