// frmVorschau's buttons that work with its view, with a stand-in povray on PATH that
// keeps the scene it is given: Rendern renders the view's camera as it was turned and
// shows the picture in its tab, with the look, quality and size chosen; Alt+R, Alt+K and
// Alt+S reach their buttons, and
// "Kamera in die Szene übernehmen" writes the view's camera. Needs an OpenGL display
// (the test runs under xvfb-run where it is installed).

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "engine_test_support.h"
#include "find_control.h"
#include "frm_vorschau.h"
#include "mesh_view.h"
#include "modal_answerer.h"
#include "preview_picture.h"
#include "qt_files.h"
#include "technical_panel.h"
#include "tesslar/conversion_run.h"
#include "tesslar/option_values.h"
#include "tesslar/render_job.h"
#include "write/camera_fit.h"

using tesslar::ui::MeshView;
using tesslar::ui::testing::FindControl;
using tesslar::ui::testing::ReadFile;
using tesslar::ui::testing::WriteFile;

class ViewWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void renderShowsTheViewsCameraInItsTab();
  void renderUsesTheLookQualityAndSize();
  void takeCameraWritesTheViewsCamera();
  void altSOpensTheSaveDialog();
  void chosenCameraStays_data();
  void chosenCameraStays();
  void fitStandardViewAndSideEndTheChosenCamera();
  void technicalViewsReachTheViewAtOnce();

 private:
  // The window after a run over a box, its first render ended; null view: no OpenGL.
  MeshView* ShowRun();
  // "Szene speichern" run as the main window runs it, into the parts' scene; counted.
  void RunSavesAsTheMainWindow();
  // Turns the view with the mouse, as a user does.
  void Turn(MeshView* view, QPoint by);
  // The camera of scene is the view's, as the head writes it.
  void ExpectViewCamera(const QByteArray& scene) const;
  QString Bin(const QString& name) const { return dir_->path() + "/bin/" + name; }
  template <class Control>
  Control* Find(const char* name) const {
    return FindControl<Control>(window_.get(), name);
  }

  std::unique_ptr<QTemporaryDir> dir_;
  QByteArray path_;
  std::unique_ptr<frmVorschau> window_;
  tesslar::Extents extents_;
  int saves_ = 0;
};

void ViewWindowTest::init() {
  path_ = qgetenv("PATH");
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  for (const char* sub : {"bin", "tmp", "parts"}) QVERIFY(QDir(dir_->path()).mkdir(sub));
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QVERIFY(picture.save(dir_->path() + "/picture.png"));
  qputenv("TESSLAR_TEST_PICTURE", QFile::encodeName(dir_->path() + "/picture.png"));
  qputenv("TMPDIR", QFile::encodeName(dir_->path() + "/tmp"));
  qputenv("PATH", QFile::encodeName(dir_->path() + "/bin") + ":/usr/bin:/bin");
  // Keeps its scene and its arguments, then writes the picture where +O says; the draft
  // beside each picture (the quality Entwurf; the tests render none of their own in it)
  // writes its picture only.
  const QString povray = Bin("povray");
  QVERIFY(WriteFile(povray,
                    "#!/bin/sh\n"
                    "for a; do case \"$a\" in +O*) out=\"${a#+O}\";; +I*) in=\"${a#+I}\";; "
                    "esac; done\n"
                    "case \" $* \" in *\" Declare=Tesslar_Quality=0 \"*) "
                    "cp \"$TESSLAR_TEST_PICTURE\" \"$out\"; exit 0;; esac\n"
                    "cp \"$in\" \"$0.scene\" && printf '%s\\n' \"$@\" >\"$0.arguments\"\n"
                    "cp tesslar_materials.inc \"$0.materials\" 2>/dev/null\n"
                    "cp \"$TESSLAR_TEST_PICTURE\" \"$out\"\n"));
  QVERIFY(QFile::setPermissions(povray, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  window_ = std::make_unique<frmVorschau>();
  saves_ = 0;
}

void ViewWindowTest::cleanup() {
  window_.reset();
  qputenv("PATH", path_);
  qunsetenv("TMPDIR");
  dir_.reset();
}

MeshView* ViewWindowTest::ShowRun() {
  const std::string parts = QFile::encodeName(dir_->path() + "/parts").toStdString();
  tesslar::testing::WriteFile(parts + "/box.stl",
                              tesslar::testing::BoxStl({0, 0, 0}, {40, 10, 25}));
  tesslar::RunSettings settings;
  settings.collectExtents = true;
  settings.keepTriangles = true;
  tesslar::testing::RecordingObserver observer(parts + "/scene.pov");
  const tesslar::RunOutcome outcome =
      tesslar::ConversionRun(tesslar::RunEnvironment::System(), settings)
          .Execute(parts, {"box.stl"}, observer);
  if (outcome.status != tesslar::RunOutcome::Status::Completed) qFatal("run failed");
  extents_ = outcome.scene.AssemblyExtents();

  QSignalSpy ended(window_.get(), &frmVorschau::RenderEnded);
  window_->ShowRun(outcome.scene, outcome.triangles);
  if (!QTest::qWaitForWindowExposed(window_.get()) || (ended.count() == 0 && !ended.wait(10000))) {
    qFatal("no render");
  }
  auto* view = Find<MeshView>("viwAnsicht");
  if (view != nullptr) {
    window_->activateWindow();
    if (!QTest::qWaitForWindowActive(window_.get())) qFatal("window not active");
  }
  return view;
}

void ViewWindowTest::RunSavesAsTheMainWindow() {
  const std::string parts = QFile::encodeName(dir_->path() + "/parts").toStdString();
  window_->KeepRunInput(parts, {"box.stl"});
  connect(window_.get(), &frmVorschau::SaveSceneRequested, this,
          [this](const tesslar::ui::SceneRequest& request) {
            tesslar::RunSettings settings = request.settings;
            settings.collectExtents = true;
            settings.keepTriangles = true;
            tesslar::testing::RecordingObserver observer(request.scenePath);
            const tesslar::RunOutcome outcome =
                tesslar::ConversionRun(tesslar::RunEnvironment::System(), settings)
                    .Execute(request.directory, request.names, observer);
            if (outcome.status != tesslar::RunOutcome::Status::Completed) qFatal("run failed");
            extents_ = outcome.scene.AssemblyExtents();
            window_->ShowRun(outcome.scene, outcome.triangles);
            window_->KeepRunInput(request.directory, request.names);
            ++saves_;
          });
}

void ViewWindowTest::Turn(MeshView* view, QPoint by) {
  const QPoint middle = view->rect().center();
  QTest::mousePress(view, Qt::LeftButton, {}, middle);
  QTest::mouseMove(view, middle + by);
  QTest::mouseRelease(view, Qt::LeftButton, {}, middle + by);
}

void ViewWindowTest::ExpectViewCamera(const QByteArray& scene) const {
  const tesslar::ViewCamera& seen = window_->findChild<MeshView*>()->camera();
  const std::optional<tesslar::testing::HeadCamera> written =
      tesslar::testing::ReadHeadCamera(scene.toStdString());
  QVERIFY(written.has_value());
  const double within = tesslar::HeadResolution(extents_);
  for (std::size_t axis = 0; axis < 3; ++axis) {
    QVERIFY(std::fabs(written->camera.location[axis] - seen.location()[axis]) <= within);
    QVERIFY(std::fabs(written->camera.lookAt[axis] - seen.lookAt()[axis]) <= within);
    QCOMPARE(written->camera.sky[axis], seen.sky()[axis]);
  }
  QCOMPARE(written->camera.angle, seen.angle());
}

// The first render shows the fitted camera and leaves the view's tab in front; Alt+R
// renders the view as it was turned, at the preview's size, and shows its picture.
void ViewWindowTest::renderShowsTheViewsCameraInItsTab() {
  MeshView* view = ShowRun();
  if (view == nullptr) QSKIP("no OpenGL: the test needs a display with OpenGL (xvfb-run)");
  auto* tabVorschau = Find<QTabWidget>("tabVorschau");
  QCOMPARE(tabVorschau->currentIndex(), 0);

  const QPoint middle = view->rect().center();
  QTest::mousePress(view, Qt::LeftButton, {}, middle);
  QTest::mouseMove(view, middle + QPoint(70, -30));
  QTest::mouseRelease(view, Qt::LeftButton, {}, middle + QPoint(70, -30));
  Find<tesslar::ui::PreviewPicture>("picVorschau")->SetImage({});
  QSignalSpy ended(window_.get(), &frmVorschau::RenderEnded);
  QTest::keyClick(window_.get(), Qt::Key_R, Qt::AltModifier);
  QVERIFY(ended.wait(10000));

  const QByteArray rendered = ReadFile(Bin("povray.scene"));
  ExpectViewCamera(rendered);
  const QList<QByteArray> arguments = ReadFile(Bin("povray.arguments")).split('\n');
  QVERIFY(arguments.contains("+W" + QByteArray::number(tesslar::kDefaultPictureWidth)));
  QVERIFY(arguments.contains("+H" + QByteArray::number(tesslar::kDefaultPictureHeight)));
  QCOMPARE(tabVorschau->currentWidget(), Find<tesslar::ui::PreviewPicture>("picVorschau"));
  QCOMPARE(Find<tesslar::ui::PreviewPicture>("picVorschau")->image().size(), QSize(64, 48));
  QCOMPARE(Find<QLabel>("lblStatus")->text(), QString("Fertig"));
}

// Studio, aluminium, high quality at 800 × 500: the view takes the picture's aspect, and
// POV-Ray gets the size, the quality's anti-aliasing and declaration, and a scene in the
// studio with the materials beside it.
void ViewWindowTest::renderUsesTheLookQualityAndSize() {
  MeshView* view = ShowRun();
  if (view == nullptr) QSKIP("no OpenGL: the test needs a display with OpenGL (xvfb-run)");
  QVERIFY(!ReadFile(Bin("povray.arguments")).contains("Declare=Tesslar_Quality=2"));
  QVERIFY(!QFile::exists(Bin("povray.materials")));
  Find<QComboBox>("cboLook")->setCurrentText("Studio");
  Find<QComboBox>("cboMaterial")->setCurrentText("Aluminium");
  Find<QComboBox>("cboQuality")->setCurrentText("Hoch");
  Find<QSpinBox>("spnWidth")->setValue(800);
  Find<QSpinBox>("spnHeight")->setValue(500);
  QTRY_COMPARE(view->width() * 500, view->height() * 800);

  QSignalSpy ended(window_.get(), &frmVorschau::RenderEnded);
  Find<QPushButton>("cmdRender")->click();
  QVERIFY(ended.wait(10000));
  const QList<QByteArray> arguments = ReadFile(Bin("povray.arguments")).split('\n');
  for (const char* expected : {"+W800", "+H500", "+A0.05", "+R3", "Declare=Tesslar_Quality=2"}) {
    QVERIFY2(arguments.contains(expected), expected);
  }
  for (const std::string& expected :
       tesslar::QualityArguments({.quality = tesslar::RenderQuality::High})) {
    QVERIFY2(arguments.contains(QByteArray::fromStdString(expected)), expected.c_str());
  }
  const QByteArray rendered = ReadFile(Bin("povray.scene"));
  QVERIFY(rendered.contains("background {"));
  QVERIFY(rendered.contains("material { Tesslar_Aluminium }"));
  ExpectViewCamera(rendered);
  QVERIFY(ReadFile(Bin("povray.materials")).contains("#declare Tesslar_Aluminium = material {"));
  QCOMPARE(Find<QLabel>("lblStatus")->text(), QString("Fertig"));
}

// Turned, and then from above, where the sky is no longer y: Alt+K writes each camera,
// and the material chosen.
void ViewWindowTest::takeCameraWritesTheViewsCamera() {
  MeshView* view = ShowRun();
  if (view == nullptr) QSKIP("no OpenGL: the test needs a display with OpenGL (xvfb-run)");
  const QString scene = dir_->path() + "/parts/scene.pov";
  tesslar::ViewCamera turned = view->camera();
  turned.Orbit(-1.1, 0.4);
  turned.Zoom(1.4);
  view->SetCamera(turned);
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::AltModifier);
  QTRY_COMPARE(Find<QLabel>("lblStatus")->text(), QString("Kamera in scene.pov übernommen"));
  ExpectViewCamera(ReadFile(scene));

  Find<QPushButton>("cmdTop")->click();
  QVERIFY(view->camera().sky()[2] != 0);
  Find<QLabel>("lblStatus")->clear();
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::AltModifier);
  QTRY_VERIFY(!Find<QLabel>("lblStatus")->text().isEmpty());
  ExpectViewCamera(ReadFile(scene));
  QVERIFY(tesslar::testing::ReadHeadCamera(ReadFile(scene).toStdString())->skyWritten);

  // With a material, the include the scene now names is written beside it.
  const QString materials = dir_->path() + "/parts/tesslar_materials.inc";
  QVERIFY(!QFile::exists(materials));
  Find<QComboBox>("cboMaterial")->setCurrentText("Gummi");
  Find<QLabel>("lblStatus")->clear();
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::AltModifier);
  QTRY_VERIFY(!Find<QLabel>("lblStatus")->text().isEmpty());
  QVERIFY(ReadFile(scene).contains("material { Tesslar_Gummi }"));
  QVERIFY(ReadFile(materials).contains("#declare Tesslar_Gummi = material {"));
  ExpectViewCamera(ReadFile(scene));
}

void ViewWindowTest::altSOpensTheSaveDialog() {
  if (ShowRun() == nullptr) QSKIP("no OpenGL: the test needs a display with OpenGL (xvfb-run)");
  QString opened;
  tesslar::ui::testing::ModalAnswerer answerer([&](QWidget* modal, int) {
    opened = modal->objectName();
    modal->close();
  });
  QTest::keyClick(window_.get(), Qt::Key_S, Qt::AltModifier);
  QTRY_COMPARE(answerer.Answered(), 1);
  QCOMPARE(opened, QString("cdlSavePng"));
}

void ViewWindowTest::chosenCameraStays_data() {
  QTest::addColumn<QString>("change");
  for (const char* change :
       {"save", "watched save", "z up", "wider picture", "narrower picture", "both sides"}) {
    QTest::newRow(change) << QString(change);
  }
}

// A camera turned by hand is the camera of the saved scene and stays in the view through
// the run; an option or a size changed on the way keeps it, a wider picture with the
// height it saw.
void ViewWindowTest::chosenCameraStays() {
  QFETCH(QString, change);
  MeshView* view = ShowRun();
  if (view == nullptr) QSKIP("no OpenGL: the test needs a display with OpenGL (xvfb-run)");
  RunSavesAsTheMainWindow();
  Turn(view, {60, -40});
  const tesslar::ViewCamera turned = view->camera();
  QVERIFY(turned.location() != tesslar::ViewCamera::OfScene(extents_).location());
  const QString scene = dir_->path() + "/parts/scene.pov";
  QVERIFY(QFile::remove(Bin("povray.scene")));
  double angle = turned.angle();
  if (change == "watched save") {
    Find<QCheckBox>("chkFollow")->click();
    const QString box = dir_->path() + "/parts/box.stl";
    QVERIFY(WriteFile(box + ".neu", QByteArray::fromStdString(
                                        tesslar::testing::BoxStl({0, 0, 0}, {50, 10, 25}))));
    QCOMPARE(std::rename(QFile::encodeName(box + ".neu").constData(),
                         QFile::encodeName(box).constData()),
             0);
    QTRY_COMPARE_WITH_TIMEOUT(saves_, 1, 10000);
    QCOMPARE(extents_.max[0], 50.0);
  } else {
    if (change == "z up") Find<QCheckBox>("chkZUp")->click();
    if (change == "wider picture") {
      Find<QSpinBox>("spnWidth")->setValue(1600);
      const double half = std::atan(std::tan(turned.angle() / 2 * std::numbers::pi / 180) * 1600 /
                                    tesslar::kDefaultPictureWidth);
      angle = 2 * half * 180 / std::numbers::pi;
    }
    if (change == "narrower picture") Find<QSpinBox>("spnWidth")->setValue(400);
    // Wider first, then as high again: the angle it was chosen with.
    if (change == "both sides") {
      Find<QSpinBox>("spnWidth")->setValue(1600);
      Find<QSpinBox>("spnHeight")->setValue(1200);  // 4:3 again
    }
    QCOMPARE(view->camera().location(), turned.location());
    Find<QPushButton>("cmdSaveScene")->click();
    QCOMPARE(saves_, 1);
  }
  QCOMPARE(view->camera().location(), turned.location());
  QCOMPARE(view->camera().lookAt(), turned.lookAt());
  QVERIFY(std::fabs(view->camera().angle() - angle) < 1e-9);
  if (change == "wider picture") QVERIFY(angle > turned.angle());
  ExpectViewCamera(ReadFile(scene));
  // The render after the run looks through it too.
  QTRY_VERIFY(ReadFile(Bin("povray.scene")) != QByteArray());
  ExpectViewCamera(ReadFile(Bin("povray.scene")));
}

// Einpassen and the standard views end the camera chosen: the scene's camera is fitted
// from the side the view then looks from, which the fields show, and the view shows
// that camera after the run. A side typed in sets the view as --view does.
void ViewWindowTest::fitStandardViewAndSideEndTheChosenCamera() {
  MeshView* view = ShowRun();
  if (view == nullptr) QSKIP("no OpenGL: the test needs a display with OpenGL (xvfb-run)");
  RunSavesAsTheMainWindow();
  auto* spnAzimuth = Find<QDoubleSpinBox>("spnAzimuth");
  auto* spnElevation = Find<QDoubleSpinBox>("spnElevation");
  QCOMPARE(spnAzimuth->value(), 45.0);
  QCOMPARE(spnElevation->value(), 30.0);
  const QString scene = dir_->path() + "/parts/scene.pov";
  struct Step {
    const char* button;
    double azimuth;
    double elevation;
  };
  for (const Step& step : {Step{"cmdFit", 0, 0}, Step{"cmdRight", 90, 0}, Step{"cmdTop", 0, 89}}) {
    Turn(view, {-50, 30});
    const tesslar::ViewAngles turned = view->camera().Side();
    QCOMPARE(spnAzimuth->value(), std::round(turned.azimuth * 10) / 10);
    Find<QPushButton>(step.button)->click();
    // Einpassen keeps the side the view was turned to.
    const tesslar::ViewAngles side = step.button == std::string("cmdFit")
                                         ? turned
                                         : tesslar::ViewAngles{step.azimuth, step.elevation};
    QVERIFY(std::fabs(spnAzimuth->value() - side.azimuth) <= 0.05);
    QVERIFY(std::fabs(spnElevation->value() - side.elevation) <= 0.05);
    Find<QPushButton>("cmdSaveScene")->click();
    QVERIFY2(std::fabs(view->camera().Side().azimuth - side.azimuth) < 1e-6, step.button);
    QVERIFY2(std::fabs(view->camera().Side().elevation - side.elevation) < 1e-6, step.button);
    ExpectViewCamera(ReadFile(scene));
  }

  spnAzimuth->setValue(-30);
  spnElevation->setValue(20);
  const tesslar::ViewCamera typed = tesslar::ViewCamera::OfScene(extents_, {-30, 20});
  QCOMPARE(view->camera().location(), typed.location());
  Find<QPushButton>("cmdSaveScene")->click();
  QVERIFY(std::fabs(view->camera().Side().azimuth + 30) < 1e-6);
  QVERIFY(std::fabs(view->camera().Side().elevation - 20) < 1e-6);
  ExpectViewCamera(ReadFile(scene));
}

// Each technical control goes to the view's placement at once, at every step of a
// slider's drag, and stays there when Z-up changes the rest of it; the camera turned
// stays; no step starts POV-Ray.
void ViewWindowTest::technicalViewsReachTheViewAtOnce() {
  MeshView* view = ShowRun();
  if (view == nullptr) QSKIP("no OpenGL: the test needs a display with OpenGL (xvfb-run)");
  Turn(view, {50, -30});
  const tesslar::ViewCamera turned = view->camera();
  QVERIFY(QFile::remove(Bin("povray.scene")));
  auto* panel = Find<tesslar::ui::TechnicalPanel>("grpTechnik");
  const auto technical = [&] { return view->placement().technical; };

  Find<QCheckBox>("chkSectionY")->setChecked(true);
  QCOMPARE(technical().sections.size(), std::size_t{1});
  QCOMPARE(technical().sections[0].axis, std::size_t{1});
  QCOMPARE(technical().sections[0].value, 5.0);  // the middle of the box's 0 to 10
  auto* slider = Find<QSlider>("sldSectionY");
  slider->setSliderDown(true);
  for (int step = 500; step <= 900; step += 100) {
    slider->setSliderPosition(step);
    QCOMPARE(technical().sections[0].value, 10.0 * step / slider->maximum());
  }
  slider->setSliderDown(false);
  QCOMPARE(view->camera().location(), turned.location());

  Find<QSlider>("sldExplosion")->setValue(20);
  Find<QCheckBox>("chkEdges")->setChecked(true);
  Find<QSpinBox>("spnEdges")->setValue(45);
  Find<QCheckBox>("chkOrtho")->setChecked(true);
  QCOMPARE(technical().explosion, 2.0);
  QCOMPARE(technical().edgeDegrees, std::optional<double>(45));
  QVERIFY(technical().orthographic);
  QCOMPARE(view->camera().location(), turned.location());

  Find<QCheckBox>("chkZUp")->click();
  QVERIFY(view->placement().zUp);
  const tesslar::TechnicalViews asked = panel->Technical();
  QCOMPARE(technical().sections.size(), asked.sections.size());
  QCOMPARE(technical().sections[0].value, asked.sections[0].value);
  QCOMPARE(technical().explosion, asked.explosion);
  QCOMPARE(technical().edgeDegrees, asked.edgeDegrees);
  QCOMPARE(technical().orthographic, asked.orthographic);
  QTest::qWait(300);
  QVERIFY(!QFile::exists(Bin("povray.scene")));
}

QTEST_MAIN(ViewWindowTest)
#include "view_window_test.moc"
