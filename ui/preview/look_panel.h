#pragma once
// The preview window's look of the scene and of its pictures: the studio or the classic
// scene, a material for all parts and one for each solid of the run, and the quality,
// size and transparency POV-Ray renders the picture with.

#include <vector>

#include <QGroupBox>

#include "tesslar/render_job.h"
#include "tesslar/scene_options.h"
#include "tesslar/scene_record.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class QTableWidget;

namespace tesslar::ui {

class LookPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit LookPanel(QWidget* parent = nullptr);

  // Lists the solids of the run, each "wie alle", as long as the names are the same.
  void ShowSolids(const SceneRecord& record);
  // Puts the look and the materials into options, with the fitted head they need.
  void ApplyTo(SceneOptions& options) const;
  // The quality, size and transparency of the pictures rendered.
  PictureSettings Picture() const;

 signals:
  // The picture's size changed: the view keeps its aspect.
  void PictureSizeChanged(int width, int height);

 private:
  QComboBox* cboLook = nullptr;
  QComboBox* cboMaterial = nullptr;
  QTableWidget* tblMaterials = nullptr;
  QComboBox* cboQuality = nullptr;
  QSpinBox* spnWidth = nullptr;
  QSpinBox* spnHeight = nullptr;
  QCheckBox* chkTransparent = nullptr;
  std::vector<std::string> solids_;  // the rows of tblMaterials
};

}  // namespace tesslar::ui
