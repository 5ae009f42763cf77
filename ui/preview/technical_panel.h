#pragma once
// The preview window's technical views, as tesslar-convert's options give them: up to
// three section planes, one across each axis, each with a slider over the assembly's
// extent on it; the explosion; the edges with their crease angle; the orthographic
// camera.

#include <array>
#include <cstddef>
#include <memory>

#include <QGroupBox>

#include "tesslar/extents.h"
#include "tesslar/technical_views.h"

class QCheckBox;
class QDoubleSpinBox;
class QSlider;

namespace Ui {
class TechnicalPanel;
}

namespace tesslar::ui {

class TechnicalPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit TechnicalPanel(QWidget* parent = nullptr);
  ~TechnicalPanel() override;

  // The section sliders span the assembly's extents, in the include files' coordinates
  // (the STL files' units, before the scale and the turn from Z-up), as --section takes
  // its value. A plane keeps its place where the new extents hold it, else it goes to
  // their middle, as it starts.
  void ShowExtents(const Extents& assembly);
  // What the panel asks for, as the converter's options give it: the planes in the
  // order x, y, z.
  TechnicalViews Technical() const;

  // The slider's steps across an axis's extent.
  static constexpr int kSectionSteps = 1000;
  // The explosion's steps of one: its slider moves by a tenth.
  static constexpr int kExplosionSteps = 10;

 signals:
  // Any control changed: at every step of a slider's drag.
  void TechnicalChanged();

 private:
  struct Plane {
    QCheckBox* on = nullptr;
    QSlider* slider = nullptr;
    QDoubleSpinBox* value = nullptr;
  };

  void SectionSlid(std::size_t axis);
  void SectionTyped(std::size_t axis);
  void UpdateEnabled();

  std::unique_ptr<Ui::TechnicalPanel> form_;
  std::array<Plane, 3> planes_;
  Extents extents_;  // empty until the first assembly
};

}  // namespace tesslar::ui
