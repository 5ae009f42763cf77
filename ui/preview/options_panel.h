#pragma once
// The preview window's scene options, as tesslar-convert offers them: Z-up, the length of
// the STL files' unit, mesh2 with smooth normals, colours and names; and the button that
// converts the shown run's files again with them, by a click or whenever one is saved anew.

#include <optional>
#include <string>
#include <vector>

#include <QGroupBox>

#include "tesslar/conversion_run.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

namespace tesslar::ui {

// What "Szene speichern" asks for: the shown run's files converted again into its
// scene, with the options of the panel.
struct SceneRequest {
  std::string directory;
  std::vector<std::string> names;
  std::string scenePath;
  RunSettings settings;
};

// The scene's scale for parts drawn in units of count times millimetresPerUnit mm, so
// that the scene is in millimetres, to 15 significant digits: none for one millimetre.
std::optional<double> SceneScale(double count, double millimetresPerUnit);

class OptionsPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit OptionsPanel(QWidget* parent = nullptr);

  // How the scene places the assembly: the turn from Z-up and the scale.
  SceneOptions Placement() const;
  // What the include files hold beyond the plain mesh.
  ConversionOptions Output() const;
  // Both, for a run.
  RunSettings Settings() const;
  // "Szene speichern" and "Bei Änderung aktualisieren", which need the files of a run.
  void SetSaveEnabled(bool enabled);
  // Whether "Szene speichern" follows each new version of the run's files.
  bool Follows() const;

 signals:
  // Z-up, the unit or its length changed: the view places the assembly anew.
  void PlacementChanged();
  void SaveClicked();
  void FollowToggled();

 private:
  void UpdateEnabled();

  QCheckBox* chkZUp = nullptr;
  QDoubleSpinBox* spnUnitLength = nullptr;
  QComboBox* cboUnit = nullptr;
  QCheckBox* chkMesh2 = nullptr;
  QCheckBox* chkSmooth = nullptr;
  QSpinBox* spnCrease = nullptr;
  QCheckBox* chkColors = nullptr;
  QCheckBox* chkNames = nullptr;
  QCheckBox* chkFollow = nullptr;
  QPushButton* cmdSaveScene = nullptr;
};

}  // namespace tesslar::ui
