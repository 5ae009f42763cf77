// MeshView's technical views: the explosion's move and the section's cut of each mesh,
// the cut faces of the closed meshes, and the edges' lines, each as the scene that the
// view's placement writes shows them.

#include <QOpenGLShaderProgram>

#include "edge_overlay.h"
#include "mesh_frame.h"
#include "mesh_view.h"
#include "section_caps.h"
#include "tesslar/technical_facts.h"
#include "view_matrices.h"

namespace tesslar::ui {

void MeshView::WaitForCopies() {
  if (coarse_.valid()) coarse_.wait();
  if (shared_.valid()) shared_.wait();
  if (normals_.valid()) normals_.wait();
  if (shadowCopy_.valid()) shadowCopy_.wait();
  edges_->Wait();
}

void MeshView::WantEdges() {
  SceneOptions asked = placement_;
  asked.look = look_;
  edges_->Want(!placement_.technical.sections.empty(), DrawnEdgeDegrees(asked));
}

void MeshView::ApplyTechnical(MeshFrame& frame) const {
  FrameLook& look = frame.look;
  look.orthographic = camera_.orthographic();
  const Vector3 back = Unit(Between(camera_.lookAt(), camera_.location()));
  for (std::size_t axis = 0; axis < 3; ++axis) {
    look.towardsCamera[axis] = static_cast<float>(back[axis]);
  }
  const std::vector<SectionPlane>& planes = placement_.technical.sections;
  if (offsets_.empty() && planes.empty()) return;
  const std::vector<bool>& closed = edges_->closed();
  // The camera in the include files' coordinates, the placement undone.
  const Vector3 location = camera_.location();
  const Vector4 raw =
      Apply(Inverse(PlacementMatrix(placement_)), {location[0], location[1], location[2], 1});
  for (std::size_t i = 0; i < frame.items.size(); ++i) {
    MeshFrame::Item& item = frame.items[i];
    if (item.loose) continue;  // outside the assembly: neither moved nor cut
    const Vector3 offset = i < offsets_.size() ? offsets_[i] : Vector3{0, 0, 0};
    Vector3 camera{};
    for (std::size_t axis = 0; axis < 3; ++axis) {
      item.offset[axis] = static_cast<float>(offset[axis]);
      camera[axis] = raw[axis] - offset[axis];  // as the mesh sees it, before its move
    }
    item.sections = static_cast<int>(std::min<std::size_t>(planes.size(), 3));
    for (int k = 0; k < item.sections; ++k) {
      const SectionPlane& plane = planes[static_cast<std::size_t>(k)];
      const float side = CameraAbove(plane, camera) ? 1.0f : -1.0f;
      float* removed = item.removed[k];
      removed[0] = removed[1] = removed[2] = 0;
      removed[plane.axis] = side;
      removed[3] = side * static_cast<float>(plane.value);
    }
    item.capped = item.sections > 0 && i < closed.size() && closed[i];
    frame.section = frame.section || item.sections > 0;
  }
}

void MeshView::DrawCaps(const MeshFrame& frame) {
  // Counted over the triangles the picture draws: a coarse copy's surface is closed
  // where the mesh's is, and the cut faces then meet its coarser outline.
  std::vector<MeshFrame::Item> capped;
  for (const MeshFrame::Item& item : frame.items) {
    if (item.capped) capped.push_back(item);
  }
  if (capped.empty()) return;
  glActiveTexture(GL_TEXTURE4);
  glBindTexture(GL_TEXTURE_2D, finishTexture_);
  glActiveTexture(GL_TEXTURE0);
  const ViewMatrices matrices = camera_.Matrices(shown_);
  caps_->Draw(*this, frame, capped, *surfaceSectionProgram_,
              Times(matrices.projection, matrices.view), PlacementMatrix(placement_),
              cutFinishNumber_, skyBuffer_);
}

void MeshView::DrawEdges(const MeshFrame& frame) {
  if (frame.items.empty()) return;
  edges_->Draw(*this, frame, camera_, PlacementMatrix(placement_));
}

QOpenGLShaderProgram& MeshView::MeshProgram(const MeshFrame& frame) const {
  return frame.section ? *meshSectionProgram_ : *meshProgram_;
}

QOpenGLShaderProgram& MeshView::SurfaceProgram(const MeshFrame& frame) const {
  return frame.section ? *surfaceSectionProgram_ : *surfaceProgram_;
}

QOpenGLShaderProgram& MeshView::ShadowProgram(const MeshFrame& frame) const {
  return frame.section ? *shadowSectionProgram_ : *shadowProgram_;
}

}  // namespace tesslar::ui
