/*
 * Builds the group box of scene and output settings and reads its widgets back into the structures
 * that a conversion run takes. The widgets hold the state themselves: Placement and Output read
 * them afresh at each call, and Settings joins the two. A new turn, length or unit goes out as
 * PlacementChanged, while mesh2 and smoothing only change what is enabled and tell nobody outside.
 * SceneScale turns the length and its unit into the scene's factor.
 */
#include "options_panel.h"

#include <charconv>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "tesslar/option_values.h"

namespace tesslar::ui {

namespace {

// A length shown without trailing zeros ("1", "0,5", "25,4"), in the locale's digits.
class LengthBox : public QDoubleSpinBox {
 public:
  using QDoubleSpinBox::QDoubleSpinBox;

 protected:
  // Cuts zeros only behind a decimal point, so that a text without decimals keeps its own: 100
  // must not become 1. With six decimals and a comma, 25.4 goes from "25,400000" to "25,4", and 1
  // from "1,000000" over "1," to "1".
  QString textFromValue(double value) const override {
    QString text = locale().toString(value, 'f', decimals());
    const QChar point = locale().decimalPoint().front();
    if (text.contains(point)) {
      while (text.endsWith(u'0')) text.chop(1);
      if (text.endsWith(point)) text.chop(1);
    }
    return text;
  }
};

// The parent owns the box and deletes it; the object name is what findChild finds it by.
QCheckBox* NewCheck(QWidget* parent, const QString& text, const char* name, const QString& tip) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QLatin1String(name));
  box->setToolTip(tip);
  return box;
}

}  // namespace

std::optional<double> SceneScale(double count, double millimetresPerUnit) {
  // Rounded to 15 significant digits, more than the length and the unit have: 0.3 inch
  // is scale 7.62 in the scene, not the 7.619999999999999 of the doubles' product.
  char text[32];
  // At 15 digits the text has at most 22 characters, sign and exponent included, so the buffer
  // holds every result. Both conversions ignore the locale: the point written here is read back as
  // one.
  const char* const end = std::to_chars(text, text + sizeof text, count * millimetresPerUnit,
                                        std::chars_format::general, 15)
                              .ptr;
  double factor = 0;
  std::from_chars(text, end, factor);
  // Comparing exactly works because of the rounding: a product one bit off 1 has become 1 by now.
  // A length of 0.001 in units of 1000 mm gives 1 and so no scale.
  if (factor == 1) return std::nullopt;
  return factor;
}

// The widgets belong to the panel as their parent, so the plain pointers need no delete.
OptionsPanel::OptionsPanel(QWidget* parent) : QGroupBox(tr("Szene"), parent) {
  chkZUp = NewCheck(this, tr("&Z oben"), "chkZUp",
                    tr("Die Teile sind mit Z nach oben gezeichnet: die Baugruppe wird\n"
                       "auf Y oben gedreht (rotate -90*x)"));

  auto* lblUnit = new QLabel(tr("&Einheit der STL-Dateien:"), this);
  spnUnitLength = new LengthBox(this);
  spnUnitLength->setObjectName(QStringLiteral("spnUnitLength"));
  // Six decimals match the least length, 0.000001, which keeps the length above zero.
  spnUnitLength->setDecimals(6);
  spnUnitLength->setRange(0.000001, 1000000);
  spnUnitLength->setValue(1);
  cboUnit = new QComboBox(this);
  cboUnit->setObjectName(QStringLiteral("cboUnit"));
  // Each entry carries its millimetres as item data, which Placement reads back, so the order and
  // the labels can change freely. The name is passed with its size, since a view need not end in a
  // null.
  for (const LengthUnit& unit : kLengthUnits) {
    cboUnit->addItem(QString::fromUtf8(unit.name.data(), static_cast<qsizetype>(unit.name.size())),
                     unit.millimetres);
  }
  lblUnit->setBuddy(spnUnitLength);
  const QString unitTip =
      tr("Was eine Einheit in den STL-Dateien misst. Die Szene misst in Millimetern:\n"
         "in Metern exportierte Teile werden mit 1000 skaliert, in Zoll mit 25,4");
  // The casts give the list one element type; it could not be deduced from three different
  // pointers.
  for (QWidget* widget : {static_cast<QWidget*>(lblUnit), static_cast<QWidget*>(spnUnitLength),
                          static_cast<QWidget*>(cboUnit)}) {
    widget->setToolTip(unitTip);
  }

  chkMesh2 = NewCheck(this, tr("&mesh2"), "chkMesh2",
                      tr("Jeden Körper als mesh2 schreiben: jeder Eckpunkt einmal,\n"
                         "die Dreiecke als Indizes; kleiner und von POV-Ray schneller gelesen"));
  chkSmooth = NewCheck(this, tr("&glatte Normalen bis"), "chkSmooth",
                       tr("Mit mesh2: Normalen an den Eckpunkten, gemittelt über die Dreiecke,\n"
                          "deren Normalen um weniger als diesen Winkel abweichen:\n"
                          "Rundungen glatt, Kanten scharf"));
  spnCrease = new QSpinBox(this);
  spnCrease->setObjectName(QStringLiteral("spnCrease"));
  // The box counts whole degrees: the limits lose any fraction, the default is rounded. The range
  // comes before the value, which is clipped to the range in force when it is set.
  spnCrease->setRange(static_cast<int>(kLeastCreaseDegrees), static_cast<int>(kMostCreaseDegrees));
  spnCrease->setSuffix(QStringLiteral("°"));
  spnCrease->setValue(static_cast<int>(std::lround(kDefaultCreaseDegrees)));
  spnCrease->setToolTip(chkSmooth->toolTip());
  chkColors = NewCheck(this, tr("&Farben"), "chkColors",
                       tr("Jeder Körper in einer eigenen Farbe; mit mesh2 behalten\n"
                          "binäre STL-Dateien ihre Facettenfarben"));
  chkNames = NewCheck(this, tr("&Namen"), "chkNames",
                      tr("Neben SW_Mesh_n einen Namen aus dem Namen des Körpers deklarieren,\n"
                         "etwa #declare Halter_links = SW_Mesh_1;"));
  cmdSaveScene = new QPushButton(tr("Szene spei&chern"), this);
  cmdSaveScene->setObjectName(QStringLiteral("cmdSaveScene"));
  cmdSaveScene->setToolTip(
      tr("Die Dateien des Laufs mit diesen Einstellungen neu umwandeln,\n"
         "in dieselbe Szenendatei"));
  // Like chkFollow below, disabled until SetSaveEnabled says that there are files to convert.
  cmdSaveScene->setEnabled(false);
  chkFollow =
      NewCheck(this, tr("Bei Änderung &aktualisieren"), "chkFollow",
               tr("Die Dateien des Laufs beobachten: wird eine neu gespeichert, durch Umbenennen\n"
                  "ersetzt oder nach dem Löschen neu angelegt, wandelt das Programm\n"
                  "die Dateien wie „Szene speichern“ neu um, sobald sie fertig geschrieben sind"));
  chkFollow->setEnabled(false);

  // Two rows: placement above output on the left, chkFollow above the button on the right. The
  // stretch at each row's end keeps its controls to the left.
  auto* layout = new QGridLayout(this);
  auto* placement = new QHBoxLayout;
  placement->addWidget(chkZUp);
  placement->addSpacing(16);
  placement->addWidget(lblUnit);
  placement->addWidget(spnUnitLength);
  placement->addWidget(cboUnit);
  placement->addStretch();
  auto* output = new QHBoxLayout;
  output->addWidget(chkMesh2);
  output->addWidget(chkSmooth);
  output->addWidget(spnCrease);
  output->addSpacing(16);
  output->addWidget(chkColors);
  output->addWidget(chkNames);
  output->addStretch();
  layout->addLayout(placement, 0, 0);
  layout->addLayout(output, 1, 0);
  layout->addWidget(chkFollow, 0, 1);
  layout->addWidget(cmdSaveScene, 1, 1);

  // Connected only after the widgets have their first values: the first addItem alone moves the
  // combo box's index from -1 to 0 and would already tell of a changed placement.
  connect(chkZUp, &QCheckBox::toggled, this, &OptionsPanel::PlacementChanged);
  connect(spnUnitLength, &QDoubleSpinBox::valueChanged, this, &OptionsPanel::PlacementChanged);
  connect(cboUnit, &QComboBox::currentIndexChanged, this, &OptionsPanel::PlacementChanged);
  connect(chkMesh2, &QCheckBox::toggled, this, &OptionsPanel::UpdateEnabled);
  connect(chkSmooth, &QCheckBox::toggled, this, &OptionsPanel::UpdateEnabled);
  connect(cmdSaveScene, &QPushButton::clicked, this, &OptionsPanel::SaveClicked);
  connect(chkFollow, &QCheckBox::toggled, this, &OptionsPanel::FollowToggled);
  // The slots run only on a change, so the first state is set by hand: with mesh2 unchecked,
  // smoothing and its angle start disabled.
  UpdateEnabled();
}

// Sets only the turn and the scale; the other options keep their defaults. A length of 0.5 with a
// unit of 25.4 mm gives the scale 12.7.
SceneOptions OptionsPanel::Placement() const {
  SceneOptions placement;
  placement.zUp = chkZUp->isChecked();
  placement.scale = SceneScale(spnUnitLength->value(), cboUnit->currentData().toDouble());
  return placement;
}

ConversionOptions OptionsPanel::Output() const {
  ConversionOptions output;
  output.mesh2 = chkMesh2->isChecked();
  // A disabled check box keeps its check, so mesh2 has to be asked as well, or smoothing would be
  // requested for the plain mesh.
  output.smooth = output.mesh2 && chkSmooth->isChecked();
  output.creaseDegrees = spnCrease->value();
  output.colors = chkColors->isChecked();
  output.names = chkNames->isChecked();
  return output;
}

RunSettings OptionsPanel::Settings() const {
  RunSettings settings;
  settings.scene = Placement();
  settings.output = Output();
  return settings;
}

// Disabling does not uncheck chkFollow: Follows can still return true then, and the user's choice
// is there again once the box is enabled.
void OptionsPanel::SetSaveEnabled(bool enabled) {
  cmdSaveScene->setEnabled(enabled);
  chkFollow->setEnabled(enabled);
}

bool OptionsPanel::Follows() const { return chkFollow->isChecked(); }

void OptionsPanel::UpdateEnabled() {
  // Smooth normals are mesh2's: the plain mesh has none.
  chkSmooth->setEnabled(chkMesh2->isChecked());
  // The angle needs both checks, since chkSmooth may be checked while disabled.
  spnCrease->setEnabled(chkMesh2->isChecked() && chkSmooth->isChecked());
}

}  // namespace tesslar::ui
