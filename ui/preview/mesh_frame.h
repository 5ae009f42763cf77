#pragma once
// MeshFrame: what one picture of MeshView draws of the meshes, for the view's context
// and for its drawing threads alike.

#include <cstddef>
#include <vector>

class QOpenGLExtraFunctions;
class QOpenGLShaderProgram;

namespace tesslar::ui {

// What one picture draws of the meshes: every mesh's buffer with its transform and
// colour, the triangles of all counted one after the other.
struct MeshFrame {
  struct Item {
    unsigned buffer = 0;
    std::size_t triangles = 0;
    bool loose = false;
    const float* color = nullptr;
    unsigned indices = 0;  // the triangles' numbers of positions, or 0: corners as they are
  };
  int width = 0;
  int height = 0;
  float projection[16];
  float placed[16];
  float loose[16];
  std::vector<Item> items;

  std::size_t Triangles() const {
    std::size_t count = 0;
    for (const Item& item : items) count += item.triangles;
    return count;
  }

  // Draws the triangles from begin to end (counted over all items) with the mesh program.
  void Draw(QOpenGLExtraFunctions& gl, QOpenGLShaderProgram& program, std::size_t begin,
            std::size_t end) const;
};

}  // namespace tesslar::ui
