#pragma once
// SectionCaps: the cut faces of the closed meshes that the section cuts, in the cut
// faces' finish. Each is found exactly where the scene's CSG has it: the ray from the
// camera leaves the space the section takes away (which holds the camera) on one of the
// planes, and that point lies inside the mesh where the mesh's faces left behind the
// section cross the ray an odd number of times, counted in the stencil.

#include <memory>
#include <vector>

#include "mesh_frame.h"
#include "tesslar/view_camera.h"

class QOpenGLExtraFunctions;
class QOpenGLShaderProgram;

namespace tesslar::ui {

class SectionCaps {
 public:
  SectionCaps();
  ~SectionCaps();
  SectionCaps(const SectionCaps&) = delete;
  SectionCaps& operator=(const SectionCaps&) = delete;

  // Builds the program in the current context; Release frees it there.
  void Build(bool es);
  void Release();

  // Draws the cut faces of items (each closed and cut, with all its triangles) into the
  // bound framebuffer, which has a stencil and the depth of all that hides them: as
  // surfaces for the picture pass, or shaded in frame's look. clip is the camera's
  // projection times its view, placement the assembly's; cutFinish the number of the
  // cut faces' finish in the finishes' texture (bound at texture unit 4). meshes draws
  // the items' triangles with the section test; picture is the buffer of the triangle
  // that covers the picture.
  void Draw(QOpenGLExtraFunctions& gl, const MeshFrame& frame,
            const std::vector<MeshFrame::Item>& items, QOpenGLShaderProgram& meshes,
            const Matrix4& clip, const Matrix4& placement, float cutFinish, unsigned picture) const;

 private:
  std::unique_ptr<QOpenGLShaderProgram> program_;
};

}  // namespace tesslar::ui
