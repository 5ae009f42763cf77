#pragma once
// EdgeOverlay: the edges of MeshView's meshes, measured in the background from the
// triangles shown (tesslar/technical_facts.h) and drawn as dark lines over the
// picture: the creases and open boundaries, and where a mesh is small enough the
// silhouette, found anew for every picture from the faces beside each edge. Lines behind
// the part stay hidden; the section cuts them and the explosion moves them as it does
// their meshes. Whether each mesh is closed comes from the same measuring.

#include <cstddef>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "mesh_frame.h"
#include "tesslar/technical_facts.h"
#include "tesslar/triangle_store.h"
#include "tesslar/view_camera.h"

class QOpenGLExtraFunctions;
class QOpenGLShaderProgram;

namespace tesslar::ui {

// The silhouette is drawn where the meshes hold at most this many edges that may show
// it: each costs six corners of thirteen floats in the GPU's memory.
inline constexpr std::size_t kMostFoldEdges = 150000;

class EdgeOverlay {
 public:
  EdgeOverlay();
  ~EdgeOverlay();
  EdgeOverlay(const EdgeOverlay&) = delete;
  EdgeOverlay& operator=(const EdgeOverlay&) = delete;

  // Forgets what was measured: the edges of these triangles are measured when wanted.
  void Show(std::shared_ptr<const TriangleStore> triangles);
  // What is wanted: each mesh's closedness, and the lines of the creases beyond degrees
  // (none: no lines). Starts measuring in the background what is not there yet.
  void Want(bool closedness, std::optional<double> degrees);
  // Takes what the background has made; the lines go to the GPU's memory. Whether more
  // is still being made.
  bool Poll(QOpenGLExtraFunctions& gl);
  // Waits until all that is wanted is made (Poll uploads it then).
  void Wait();
  // Whether each mesh is closed, once measured; empty before.
  const std::vector<bool>& closed() const { return closed_; }

  void Build(bool es);
  // Frees what lives in the current context.
  void Release(QOpenGLExtraFunctions& gl);

  // Draws the lines of each mesh, items given in the triangles' order, over the bound
  // framebuffer with its depth: seen by camera through frame's projection, placement
  // being the assembly's.
  void Draw(QOpenGLExtraFunctions& gl, const MeshFrame& frame, const ViewCamera& camera,
            const Matrix4& placement) const;

 private:
  struct Lines {
    std::vector<float> creases;  // six corners a line: this end, the other, the side
    std::vector<float> folds;    // the same and the two faces' normals
  };
  struct Buffers {
    unsigned creases = 0;
    int creaseCorners = 0;
    unsigned folds = 0;
    int foldCorners = 0;
  };
  void ReleaseBuffers(QOpenGLExtraFunctions& gl);
  // Takes what the background has made and starts what follows, waiting for each where
  // asked; whether more is still being made.
  bool Advance(bool wait);

  std::shared_ptr<const TriangleStore> triangles_;
  std::future<std::vector<std::shared_ptr<const SolidEdges>>> measuring_;
  std::vector<std::shared_ptr<const SolidEdges>> solids_;
  std::vector<bool> closed_;
  std::optional<double> degrees_;    // wanted
  std::optional<double> linesMade_;  // of the lines being made or uploaded
  std::future<std::vector<Lines>> lining_;
  std::optional<std::vector<Lines>> made_;  // made, not yet uploaded
  std::optional<double> madeOf_;            // their angle
  std::vector<Buffers> buffers_;
  std::optional<double> uploaded_;  // the degrees of the lines in buffers_
  bool stale_ = false;              // buffers_ hold lines of other triangles
  std::unique_ptr<QOpenGLShaderProgram> program_;
};

}  // namespace tesslar::ui
