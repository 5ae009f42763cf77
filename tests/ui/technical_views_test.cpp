// The preview's technical views: "Szene speichern" and "Kamera in die Szene übernehmen"
// write the scene and the includes byte for byte as tesslar-convert writes them with the
// same options; the section sliders span the assembly's extent in the STL files' units;
// the notes of a single solid's explosion and of an open solid's cut come up in the
// status line and the messages, once each, never in a box.

#include <cmath>
#include <memory>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "engine_test_support.h"
#include "file_list.h"
#include "find_control.h"
#include "frm_haupt.h"
#include "frm_vorschau.h"
#include "modal_answerer.h"
#include "qt_files.h"
#include "technical_panel.h"
#include "tesslar/conversion_run.h"
#include "tesslar/option_values.h"

using tesslar::ui::TechnicalPanel;
using tesslar::ui::testing::ChooseFile;
using tesslar::ui::testing::FindControl;
using tesslar::ui::testing::ModalAnswerer;
using tesslar::ui::testing::ReadFile;
using tesslar::ui::testing::WithoutDate;
using tesslar::ui::testing::WriteFile;

namespace {

// One open triangle, solid "part": x 100 to 140, y 0 to 30, z -20 to 0.
const QByteArray kOpenPart =
    "solid part\r\n  outer loop\r\n    vertex 100 0 0\r\n    vertex 140 0 0\r\n"
    "    vertex 100 30 -20\r\n  endloop\r\nendsolid\r\n";

const QStringList kOutputs{"scene.pov", "a b.inc", "zwei.inc"};

// The axis of a plane's text, "x=5" or "z@250".
std::size_t AxisOf(const QString& plane) {
  return static_cast<std::size_t>(QStringLiteral("xyz").indexOf(plane.front()));
}

const char* const kPlaneBoxes[] = {"chkSectionX", "chkSectionY", "chkSectionZ"};
const char* const kPlaneValues[] = {"spnSectionX", "spnSectionY", "spnSectionZ"};
const char* const kPlaneSliders[] = {"sldSectionX", "sldSectionY", "sldSectionZ"};

}  // namespace

class TechnicalViewsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void savedAsTheConverterWrites_data();
  void savedAsTheConverterWrites();
  void sectionSlidersSpanTheAssembly();
  void notesComeUpOnceInTheStatusLine();
  void mnemonicsAreTheirOwn();

 private:
  QString Plain(const QString& name = {}) const { return dir_->path() + "/plain/" + name; }
  // A run over the parts in plain/ with these settings, as the window gets it.
  tesslar::SceneRecord Convert(const QStringList& names, tesslar::RunSettings settings = {});
  template <class Control>
  Control* Find(const QObject* parent, const char* name) const {
    return FindControl<Control>(parent, name);
  }

  std::unique_ptr<QTemporaryDir> dir_;
  QByteArray path_;
};

void TechnicalViewsTest::init() {
  path_ = qgetenv("PATH");
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  for (const char* sub : {"bin", "tmp", "plain"}) QVERIFY(QDir(dir_->path()).mkdir(sub));
  QVERIFY(WriteFile(Plain("a b.stl"), kOpenPart));
  QVERIFY(WriteFile(Plain("zwei.stl"),
                    QByteArray::fromStdString(tesslar::testing::BoxStl({0, 0, 0}, {10, 20, 30}))));
  // A povray that renders nothing: the scenes are what these tests look at.
  const QString povray = dir_->path() + "/bin/povray";
  QVERIFY(WriteFile(povray, "#!/bin/sh\nexit 1\n"));
  QVERIFY(QFile::setPermissions(povray, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  qputenv("TMPDIR", QFile::encodeName(dir_->path() + "/tmp"));
  qputenv("PATH", QFile::encodeName(dir_->path() + "/bin") + ":/usr/bin:/bin");
}

void TechnicalViewsTest::cleanup() {
  qputenv("PATH", path_);
  qunsetenv("TMPDIR");
  dir_.reset();
}

tesslar::SceneRecord TechnicalViewsTest::Convert(const QStringList& names,
                                                 tesslar::RunSettings settings) {
  settings.collectExtents = true;
  settings.keepTriangles = true;
  tesslar::testing::RecordingObserver observer(QFile::encodeName(Plain("scene.pov")).toStdString());
  std::vector<std::string> files;
  for (const QString& name : names) files.push_back(QFile::encodeName(name).toStdString());
  tesslar::RunOutcome outcome =
      tesslar::ConversionRun(tesslar::RunEnvironment::System(), settings)
          .Execute(QFile::encodeName(Plain()).chopped(1).toStdString(), files, observer);
  if (outcome.status != tesslar::RunOutcome::Status::Completed) qFatal("run failed");
  outcome.scene.triangles = outcome.triangles;
  return outcome.scene;
}

void TechnicalViewsTest::savedAsTheConverterWrites_data() {
  // Planes: "x=5" typed into the value, "x@250" the slider moved to that step.
  QTest::addColumn<QStringList>("planes");
  QTest::addColumn<int>("explosionSteps");  // tenths
  QTest::addColumn<int>("edges");           // degrees, -1 off
  QTest::addColumn<bool>("ortho");
  QTest::addColumn<QString>("side");  // "azimuth,elevation" set in the fields, or none
  // Kamera in die Szene übernehmen right after GO, in place of Szene speichern.
  QTest::addColumn<bool>("takeCamera");
  QTest::addColumn<bool>("drawing");  // the look Zeichnung, which draws edges of its own
  QTest::newRow("section") << QStringList{"x=5"} << 0 << -1 << false << "" << false << false;
  QTest::newRow("section by its slider")
      << QStringList{"z@250"} << 0 << -1 << false << "" << false << false;
  QTest::newRow("section, taken after GO")
      << QStringList{"y=12.5"} << 0 << -1 << false << "" << true << false;
  QTest::newRow("two sections") << QStringList{"y=12.5", "z=7.25"} << 0 << -1 << false << ""
                                << false << false;
  QTest::newRow("explosion") << QStringList{} << 15 << -1 << false << "" << false << false;
  QTest::newRow("explosion, taken after GO")
      << QStringList{} << 100 << -1 << false << "" << true << false;
  QTest::newRow("edges at their default")
      << QStringList{} << 0 << 30 << false << "" << false << false;
  QTest::newRow("edges at 55°, taken after GO")
      << QStringList{} << 0 << 55 << false << "" << true << false;
  QTest::newRow("ortho") << QStringList{} << 0 << -1 << true << "" << false << false;
  QTest::newRow("a side chosen") << QStringList{} << 0 << -1 << false << "30,20" << false << false;
  QTest::newRow("all, from a side")
      << QStringList{"x@700", "z=7.25"} << 25 << 40 << true << "-60,35" << false << false;
  QTest::newRow("Zeichnung with its edges")
      << QStringList{} << 0 << -1 << false << "" << false << true;
  QTest::newRow("Zeichnung with edges at 50°, a section")
      << QStringList{"x=5"} << 0 << 50 << false << "" << false << true;
  QTest::newRow("all but the section, taken after GO")
      << QStringList{} << 25 << 0 << true << "120,-10" << true << false;
}

// Each case once from the window, once by tesslar-convert with the options it stands
// for; Szene speichern is followed by Kamera in die Szene übernehmen, which writes the
// scene alone from the run shown then.
void TechnicalViewsTest::savedAsTheConverterWrites() {
  QFETCH(QStringList, planes);
  QFETCH(int, explosionSteps);
  QFETCH(int, edges);
  QFETCH(bool, ortho);
  QFETCH(QString, side);
  QFETCH(bool, takeCamera);
  QFETCH(bool, drawing);
  const QString previous = QDir::currentPath();
  QVERIFY(QDir::setCurrent(Plain()));
  frmHaupt main;
  QDir::setCurrent(previous);
  main.show();
  auto* filIn = Find<tesslar::ui::FileList>(&main, "filIn");
  filIn->setFocus();
  QTest::keyClick(filIn, Qt::Key_A, Qt::ControlModifier);
  int boxes = 0;
  ModalAnswerer answerer([&](QWidget* modal, int) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return ++boxes, modal->close(), void();
    ChooseFile(dialog, Plain("scene.pov"));
  });
  QTest::mouseClick(Find<QPushButton>(&main, "cmdGo"), Qt::LeftButton);
  auto* preview = main.findChild<frmVorschau*>();
  QVERIFY(preview != nullptr);
  const QByteArray plainScene = ReadFile(Plain("scene.pov"));

  QStringList arguments{"-q", "-o", Plain("scene"), Plain("a b.stl"), Plain("zwei.stl")};
  for (const QString& plane : planes) {
    const std::size_t axis = AxisOf(plane);
    Find<QCheckBox>(preview, kPlaneBoxes[axis])->setChecked(true);
    auto* value = Find<QDoubleSpinBox>(preview, kPlaneValues[axis]);
    if (plane[1] == '=') {
      value->setValue(plane.mid(2).toDouble());
    } else {
      Find<QSlider>(preview, kPlaneSliders[axis])->setValue(plane.mid(2).toInt());
    }
    // As many digits as tell the double apart: the converter reads the same one.
    arguments << "--section"
              << plane.left(2).replace('@', '=') + QString::number(value->value(), 'g', 17);
  }
  Find<QSlider>(preview, "sldExplosion")->setValue(explosionSteps);
  if (explosionSteps > 0) arguments << "--explode" << QString::number(explosionSteps / 10.0);
  if (edges >= 0) {
    Find<QCheckBox>(preview, "chkEdges")->setChecked(true);
    Find<QSpinBox>(preview, "spnEdges")->setValue(edges);
    arguments << (edges == tesslar::kDefaultEdgeDegrees ? QString("--edges")
                                                        : QString("--edges=%1").arg(edges));
  }
  if (ortho) {
    Find<QCheckBox>(preview, "chkOrtho")->setChecked(true);
    arguments << "--ortho";
  }
  if (!side.isEmpty()) {
    Find<QDoubleSpinBox>(preview, "spnAzimuth")->setValue(side.section(',', 0, 0).toDouble());
    Find<QDoubleSpinBox>(preview, "spnElevation")->setValue(side.section(',', 1, 1).toDouble());
    arguments << "--view" << side;
  }

  if (drawing) {
    Find<QComboBox>(preview, "cboLook")->setCurrentText("Zeichnung");
    arguments << "--look"
              << "zeichnung";
  }

  auto* cmdTakeCamera = Find<QPushButton>(preview, "cmdTakeCamera");
  QTest::mouseClick(takeCamera ? cmdTakeCamera : Find<QPushButton>(preview, "cmdSaveScene"),
                    Qt::LeftButton);
  QList<QByteArray> saved;
  for (const QString& name : kOutputs) saved << WithoutDate(ReadFile(Plain(name)));
  QVERIFY(saved[0] != WithoutDate(plainScene));
  if (!takeCamera) {
    QTest::mouseClick(cmdTakeCamera, Qt::LeftButton);
    QCOMPARE(WithoutDate(ReadFile(Plain("scene.pov"))), saved[0]);
  }
  // Taking the camera over after GO with a section converts the files again, into the
  // same scene without asking: the cut's faces need includes that declare an inside.
  QCOMPARE(answerer.Answered(), 1);
  QCOMPARE(boxes, 0);

  for (const QString& name : kOutputs) QVERIFY(QFile::remove(Plain(name)));
  QProcess converter;
  converter.start(TESSLAR_CONVERT, arguments);
  QVERIFY(converter.waitForFinished(60000));
  QVERIFY2(converter.exitCode() == 0, converter.readAllStandardError().constData());
  for (qsizetype i = 0; i < kOutputs.size(); ++i) {
    QVERIFY2(WithoutDate(ReadFile(Plain(kOutputs[i]))) == saved[i],
             qPrintable(kOutputs[i] + ": " + arguments.join(' ')));
  }
}

// The section's sliders span the assembly's extent on their axes in the STL files'
// units, whatever the scale and the turn from Z-up; each end of a slider is an end of
// the extent. A new run over other parts spans them; a plane they hold stays.
void TechnicalViewsTest::sectionSlidersSpanTheAssembly() {
  frmVorschau window;
  window.ShowRun(Convert({"a b.stl", "zwei.stl"}));
  Find<QCheckBox>(&window, "chkZUp")->setChecked(true);
  Find<QDoubleSpinBox>(&window, "spnUnitLength")->setValue(25.4);
  auto* panel = Find<TechnicalPanel>(&window, "grpTechnik");
  const double low[] = {0, 0, -20};
  const double high[] = {140, 30, 30};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    Find<QCheckBox>(panel, kPlaneBoxes[axis])->setChecked(true);
    auto* value = Find<QDoubleSpinBox>(panel, kPlaneValues[axis]);
    auto* slider = Find<QSlider>(panel, kPlaneSliders[axis]);
    QCOMPARE(value->minimum(), low[axis]);
    QCOMPARE(value->maximum(), high[axis]);
    QCOMPARE(value->value(), (low[axis] + high[axis]) / 2);  // where a plane starts
    slider->setValue(slider->maximum());
    QCOMPARE(panel->Technical().sections.back().value, high[axis]);
    slider->setValue(slider->minimum());
    QCOMPARE(panel->Technical().sections.back().value, low[axis]);
    QCOMPARE(panel->Technical().sections.back().axis, axis);
  }
  Find<QDoubleSpinBox>(panel, "spnSectionY")->setValue(8);
  Find<QDoubleSpinBox>(panel, "spnSectionZ")->setValue(25);

  // The box alone, x 0 to 10, y 0 to 20, z 0 to 30, holds the planes at 0, 8 and 25.
  window.ShowRun(Convert({"zwei.stl"}));
  QCOMPARE(Find<QDoubleSpinBox>(panel, "spnSectionX")->maximum(), 10.0);
  QCOMPARE(Find<QDoubleSpinBox>(panel, "spnSectionZ")->minimum(), 0.0);
  const std::vector<tesslar::SectionPlane> planes = panel->Technical().sections;
  QCOMPARE(planes.size(), std::size_t{3});
  QCOMPARE(planes[0].value, 0.0);
  QCOMPARE(planes[1].value, 8.0);
  QCOMPARE(planes[2].value, 25.0);
  Find<QDoubleSpinBox>(panel, "spnSectionX")->setValue(-5);  // beyond the extent
  QCOMPARE(panel->Technical().sections[0].value, 0.0);
}

// The explosion of a single solid and the cut of an open one are told in the status
// line and kept under "Meldungen", as the run says them, when they come up and not at
// every step after; until the run has written its files for a cut, the window says that
// POV-Ray's picture shows no cut faces yet. No box opens.
void TechnicalViewsTest::notesComeUpOnceInTheStatusLine() {
  int boxes = 0;
  ModalAnswerer answerer([&](QWidget* modal, int) { ++boxes, modal->close(); });
  frmVorschau window;
  auto* lblNote = Find<QLabel>(&window, "lblNote");
  auto* lstMessages = Find<QListWidget>(&window, "lstMessages");
  window.ShowRun(Convert({"a b.stl"}));
  auto* sldExplosion = Find<QSlider>(&window, "sldExplosion");
  for (int steps : {5, 6, 30}) sldExplosion->setValue(steps);
  const QString single("Explosion: die Baugruppe hat nur einen Körper, nichts wird bewegt");
  QCOMPARE(lblNote->text(), single);
  QCOMPARE(lstMessages->count(), 1);
  sldExplosion->setValue(0);
  sldExplosion->setValue(10);
  QCOMPARE(lstMessages->count(), 2);
  sldExplosion->setValue(0);

  auto* chkSectionX = Find<QCheckBox>(&window, "chkSectionX");
  chkSectionX->setChecked(true);
  QCOMPARE(lblNote->text(),
           QString("Schnitt: POV-Ray zeigt die Schnittflächen, sobald „Szene speichern“ die "
                   "Dateien für den Schnitt neu umgewandelt hat"));
  QCOMPARE(lstMessages->count(), 3);

  // A run that wrote its files for the cut knows which solids are open.
  tesslar::RunSettings cut;
  cut.scene.fitCamera = true;
  cut.scene.technical.sections = {{0, 120}};
  window.ShowRun(Convert({"a b.stl", "zwei.stl"}, cut));
  QCOMPARE(lstMessages->count(), 3);  // a run's own notes are its own to tell
  chkSectionX->setChecked(false);
  Find<QCheckBox>(&window, "chkSectionZ")->setChecked(true);
  QCOMPARE(lblNote->text(),
           QString("Warnung: Körper part ist nicht geschlossen: Schnitt ohne Schnittfläche"));
  Find<QSlider>(&window, "sldSectionZ")->setValue(100);
  QCOMPARE(lstMessages->count(), 4);
  QCOMPARE(boxes, 0);
}

// Every underlined letter of the preview reaches one control: the new panel's take none
// that the others have.
void TechnicalViewsTest::mnemonicsAreTheirOwn() {
  frmVorschau window;
  QMap<QKeySequence, QString> owners;
  const auto own = [&](const QString& text) {
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (key.isEmpty()) return;
    QVERIFY2(!owners.contains(key), qPrintable(owners.value(key) + " and " + text));
    owners.insert(key, text);
  };
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) own(button->text());
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->buddy() != nullptr) own(label->text());
  }
  for (const char* name : {"chkSectionX", "chkSectionY", "lblExplosion", "chkEdges", "chkOrtho"}) {
    const QObject* control = window.findChild<QObject*>(name);
    QVERIFY2(control != nullptr, name);
    QVERIFY2(!QKeySequence::mnemonic(control->property("text").toString()).isEmpty(), name);
  }
}

QTEST_MAIN(TechnicalViewsTest)
#include "technical_views_test.moc"
