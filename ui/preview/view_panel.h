#pragma once
// The preview window's view of the assembly: a MeshView with the buttons Einpassen and
// the standard views, or, where the platform draws no OpenGL, a line that says so.

#include <memory>

#include <QWidget>

#include "tesslar/scene_options.h"
#include "tesslar/triangle_store.h"

namespace tesslar::ui {

class MeshView;

class ViewPanel : public QWidget {
  Q_OBJECT

 public:
  explicit ViewPanel(QWidget* parent = nullptr);

  // Shows triangles as the scene places them, from its camera, whose picture is
  // right-handed when the scene says "right -x*aspect"; null shows none.
  void ShowTriangles(std::shared_ptr<const TriangleStore> triangles, const SceneOptions& placement);
  // Null where the platform draws no OpenGL.
  MeshView* view() const { return viwAnsicht; }

 private:
  MeshView* viwAnsicht = nullptr;
};

}  // namespace tesslar::ui
