#pragma once
// The preview window's view of the assembly: a MeshView with the buttons Einpassen and
// the standard views, or, where the platform draws no OpenGL, a line that says so. The
// view may be held at the aspect of the pictures POV-Ray renders of it, so that it
// frames what they show.

#include <memory>

#include <QWidget>

#include "tesslar/scene_options.h"
#include "tesslar/triangle_store.h"

namespace tesslar::ui {

class AspectFrame;
class MeshView;

class ViewPanel : public QWidget {
  Q_OBJECT

 public:
  explicit ViewPanel(QWidget* parent = nullptr);

  // Shows triangles as the scene places them, from its camera, whose picture is
  // right-handed when the scene says "right -x*aspect"; null shows none.
  void ShowTriangles(std::shared_ptr<const TriangleStore> triangles, const SceneOptions& placement);
  // Holds the view at the aspect of a picture of this size, as large as it fits and
  // centred, bars beside it; sizes of 0 let it fill the panel.
  void SetPictureSize(int width, int height);
  // Null where the platform draws no OpenGL.
  MeshView* view() const { return viwAnsicht; }

 private:
  AspectFrame* frame_ = nullptr;
  MeshView* viwAnsicht = nullptr;
};

}  // namespace tesslar::ui
