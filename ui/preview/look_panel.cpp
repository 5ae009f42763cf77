/*
 * Builds the controls for a scene's look, materials and picture, and turns their state into option
 * values on request. Each combo box carries its enum value as item data, with -1 standing for no
 * material, so reading a choice depends neither on the item order nor on the translated text.
 * ShowSolids lays out one table row for each distinct solid name and keeps those names in solids_,
 * which ApplyTo later pairs with the boxes row by row. ApplyTo and Picture read the widgets afresh
 * at each call; only a change of the picture's size is signalled.
 */
#include "look_panel.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>

#include "tesslar/option_values.h"

namespace tesslar::ui {

namespace {

// A material box: first an item without a material (none), then the seven by name.
QComboBox* NewMaterialBox(QWidget* parent, const QString& none) {
  auto* box = new QComboBox(parent);
  // Added first to an empty box, this item becomes the current one, so a new box starts without a
  // material.
  box->addItem(none, -1);
  for (const auto& [name, material] : kMaterialNames) {
    box->addItem(QString::fromStdString(MaterialNoun(material)), static_cast<int>(material));
  }
  return box;
}

// Expects a box with a current item, as NewMaterialBox leaves it: without one, currentData() is
// invalid, toInt() gives 0, and that would pass for a material.
std::optional<Material> ChosenMaterial(const QComboBox* box) {
  const int chosen = box->currentData().toInt();
  if (chosen < 0) return std::nullopt;
  return static_cast<Material>(chosen);
}

QSpinBox* NewSideBox(QWidget* parent, const char* name, int value) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(QLatin1String(name));
  // The range comes before the value: a new QSpinBox ends at 99 and would cut a larger value down
  // to that.
  box->setRange(1, kLargestPictureSide);
  box->setValue(value);
  box->setSuffix(QStringLiteral(" px"));
  return box;
}

}  // namespace

LookPanel::LookPanel(QWidget* parent) : QGroupBox(tr("Aussehen und Bild"), parent) {
  cboLook = new QComboBox(this);
  cboLook->setObjectName(QStringLiteral("cboLook"));
  for (const SceneLookName& look : kSceneLooks) {
    cboLook->addItem(tr(look.label.data()), static_cast<int>(look.look));
  }
  cboLook->setToolTip(
      tr("klassisch: Licht und Himmel der festen Szene;\n"
         "Studio: weiches Licht, heller Hintergrund und ein Boden, der den Schatten fängt;\n"
         "Zeichnung: weiß, helle Teile und ihre Kanten, ab %1° oder ab dem Winkel\n"
         "unter „Kanten ab Winkel“")
          .arg(kDefaultEdgeDegrees));
  cboMaterial = NewMaterialBox(this, tr("keines (Farben der Szene)"));
  cboMaterial->setObjectName(QStringLiteral("cboMaterial"));
  cboMaterial->setToolTip(
      tr("Ein Material für alle Körper, aus tesslar_materials.inc neben der Szene"));
  tblMaterials = new QTableWidget(0, 2, this);
  tblMaterials->setObjectName(QStringLiteral("tblMaterials"));
  tblMaterials->setHorizontalHeaderLabels({tr("Körper"), tr("Material")});
  tblMaterials->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  tblMaterials->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  tblMaterials->verticalHeader()->hide();
  tblMaterials->setSelectionMode(QAbstractItemView::NoSelection);
  tblMaterials->setToolTip(tr("Ein Material nur für die Körper dieses Namens"));
  cboQuality = new QComboBox(this);
  cboQuality->setObjectName(QStringLiteral("cboQuality"));
  for (const RenderQualityName& quality : kQualityNames) {
    cboQuality->addItem(tr(quality.label.data()), static_cast<int>(quality.quality));
  }
  // Looked up by value, so the default holds whatever the order of kQualityNames.
  cboQuality->setCurrentIndex(cboQuality->findData(static_cast<int>(kDefaultQuality)));
  cboQuality->setToolTip(
      tr("Wie fein POV-Ray das Bild glättet; das Studio rendert Hoch mit Radiosity"));
  chkTransparent = new QCheckBox(tr("Hintergrun&d transparent"), this);
  chkTransparent->setObjectName(QStringLiteral("chkTransparent"));
  chkTransparent->setToolTip(
      tr("Das Bild mit Alphakanal: wo die Szene nur Hintergrund zeigt, ist es durchsichtig,\n"
         "so dass es sich auf jede Seitenfarbe legen lässt"));
  spnWidth = NewSideBox(this, "spnWidth", kDefaultPictureWidth);
  spnHeight = NewSideBox(this, "spnHeight", kDefaultPictureHeight);

  auto* size = new QHBoxLayout;
  size->addWidget(spnWidth);
  size->addWidget(new QLabel(QStringLiteral("×"), this));
  size->addWidget(spnHeight);
  auto* layout = new QFormLayout(this);
  layout->addRow(tr("A&ussehen:"), cboLook);
  layout->addRow(tr("Ma&terial:"), cboMaterial);
  // Label and table are rows of their own, so the form layout pairs no buddy; it is set by hand.
  auto* lblSolids = new QLabel(tr("Material je Kör&per:"), this);
  lblSolids->setBuddy(tblMaterials);
  layout->addRow(lblSolids);
  layout->addRow(tblMaterials);
  layout->addRow(tr("&Qualität:"), cboQuality);
  // A row of two boxes has no buddy of its own: the label's letter reaches the width.
  auto* lblSize = new QLabel(tr("&Bildgröße:"), this);
  lblSize->setBuddy(spnWidth);
  layout->addRow(lblSize, size);
  layout->addRow(chkTransparent);

  // Sends both sides whichever one changed. Connected only after the boxes have their first
  // values, so building the panel emits nothing. Typing 640 over the old number emits for 6, 64
  // and 640 in turn.
  const auto sizeChanged = [this] {
    emit PictureSizeChanged(spnWidth->value(), spnHeight->value());
  };
  connect(spnWidth, &QSpinBox::valueChanged, this, sizeChanged);
  connect(spnHeight, &QSpinBox::valueChanged, this, sizeChanged);
}

// Names are kept once, in order of first appearance: meshes of A, B, A give the rows A, B. The
// comparison includes the order, so B, A counts as a new list, and then every row starts again at
// "wie alle", even for a name listed before.
void LookPanel::ShowSolids(const SceneRecord& record) {
  std::vector<std::string> solids;
  for (const SceneMesh& mesh : record.meshes) {
    if (std::find(solids.begin(), solids.end(), mesh.solidName) == solids.end()) {
      solids.push_back(mesh.solidName);
    }
  }
  // The same run again keeps what was chosen for its solids.
  if (solids == solids_) return;
  solids_ = std::move(solids);
  tblMaterials->setRowCount(static_cast<int>(solids_.size()));
  for (int row = 0; row < tblMaterials->rowCount(); ++row) {
    const std::string& solid = solids_[static_cast<std::size_t>(row)];
    auto* name =
        new QTableWidgetItem(QString::fromUtf8(solid.data(), static_cast<qsizetype>(solid.size())));
    // Enabled only, hence not editable: the text shown can't drift from solids_.
    name->setFlags(Qt::ItemIsEnabled);
    tblMaterials->setItem(row, 0, name);
    tblMaterials->setCellWidget(row, 1, NewMaterialBox(tblMaterials, tr("wie alle")));
  }
}

// A solid left at "wie alle" gets no entry in solidMaterials. The cast relies on ShowSolids having
// put a combo box into column 1 of each row.
void LookPanel::ApplyTo(SceneOptions& options) const {
  options.look = static_cast<SceneLook>(cboLook->currentData().toInt());
  options.material = ChosenMaterial(cboMaterial);
  options.solidMaterials.clear();
  for (int row = 0; row < tblMaterials->rowCount(); ++row) {
    const auto* box = static_cast<const QComboBox*>(tblMaterials->cellWidget(row, 1));
    if (const auto material = ChosenMaterial(box)) {
      options.solidMaterials.push_back({solids_[static_cast<std::size_t>(row)], *material});
    }
  }
  // Asked last, once look and materials are in options. The flag is only ever raised here; a
  // fitCamera the caller already set stays.
  if (options.OwnLook()) options.fitCamera = true;
}

PictureSettings LookPanel::Picture() const {
  PictureSettings picture;
  picture.width = spnWidth->value();
  picture.height = spnHeight->value();
  picture.quality = static_cast<RenderQuality>(cboQuality->currentData().toInt());
  picture.transparent = chkTransparent->isChecked();
  return picture;
}

}  // namespace tesslar::ui
