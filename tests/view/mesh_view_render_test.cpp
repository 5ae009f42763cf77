// MeshView's picture against POV-Ray's render of the run's own scene, seen through the
// view's camera: the assembly must cover the same pixels before the same sky, with the
// camera the engine writes for the view and with the one the preview window takes into
// the run's scene; and the view in the preview window, at once after a run, as its scene
// options place it and with its keys. Needs an OpenGL display (the test runs under
// xvfb-run where it is installed) and POV-Ray.

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <QCheckBox>
#include <QComboBox>

#include "engine_test_support.h"
#include "find_control.h"
#include "frm_vorschau.h"
#include "mesh_view.h"
#include "pov_render.h"
#include "silhouette.h"
#include "tesslar/conversion_run.h"
#include "tesslar/option_values.h"

namespace {

using tesslar::view_testing::Compare;
using tesslar::view_testing::InMask;
using tesslar::view_testing::Overlap;
using tesslar::view_testing::Render;
using tesslar::view_testing::Silhouette;

using tesslar::ViewCamera;
using tesslar::testing::BoxStl;
using tesslar::testing::WriteFile;
using tesslar::ui::testing::FindControl;

// The largest difference of a colour channel between the two pictures where neither
// shows the assembly: how far the view's sky is from POV-Ray's.
int SkyDifference(const QImage& seen, const QImage& rendered) {
  int largest = 0;
  for (int y = 0; y < seen.height(); y += 4) {
    for (int x = 0; x < seen.width(); x += 4) {
      const QRgb a = seen.pixel(x, y);
      const QRgb b = rendered.pixel(x, y);
      if (qBlue(a) < 150 || qBlue(b) < 150) continue;
      largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
    }
  }
  return largest;
}

// Whether the assembly covers the same pixels in the view's picture as in POV-Ray's,
// neither shows it mirrored, and the sky around it has POV-Ray's colours (to a few of
// the picture's 255 steps: the view computes in floats).
bool SameAsPovRay(const QImage& seen, const QImage& rendered) {
  if (seen.size() != rendered.size()) return false;
  const QImage viewMask = Silhouette(seen);
  const QImage povMask = Silhouette(rendered);
  const Overlap overlap = Compare(viewMask, povMask);
  const double mirrored = Compare(viewMask, povMask.mirrored(true, false)).iou;
  const int sky = SkyDifference(seen, rendered);
  qInfo(
      "intersection over union %.3f (mirrored %.3f), silhouette %.1f %% of the picture, "
      "sky apart by %d",
      overlap.iou, mirrored, 100 * overlap.share, sky);
  // The assembly must be seen, not fill all.
  return overlap.share > 0.03 && overlap.share < 0.9 && overlap.iou >= 0.9 && mirrored < 0.8 &&
         sky <= 4;
}

struct SceneAt : tesslar::testing::RecordingObserver {
  using RecordingObserver::RecordingObserver;
};

// An assembly that no turn or mirror maps onto itself: an L of two solids and a block
// off its corner, in three files' colours, converted in dir.
tesslar::RunOutcome ConvertAssembly(const tesslar::testing::TempDir& dir,
                                    tesslar::RunSettings settings) {
  WriteFile(dir / "bracket.stl",
            BoxStl({0, 0, 0}, {40, 10, 10}) + BoxStl({0, 10, 0}, {10, 35, 10}));
  WriteFile(dir / "block.stl", BoxStl({30, 10, -25}, {40, 18, 0}));
  settings.keepTriangles = true;
  settings.output.colors = true;
  SceneAt observer(dir / "scene.pov");
  return tesslar::ConversionRun(tesslar::RunEnvironment::System(), settings)
      .Execute(dir.path(), {"bracket.stl", "block.stl"}, observer);
}

double Distance(const tesslar::Vector3& a, const tesslar::Vector3& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

}  // namespace

class MeshViewRender : public QObject {
  Q_OBJECT

 private slots:
  void PictureCoversWhatPovRayRenders_data();
  void PictureCoversWhatPovRayRenders();
  void TakenCameraRendersWhatTheViewShows();
  void PreviewWindowDrawsTheRunAtOnceAndTurnsIt();
  void PreviewViewFollowsTheSceneOptionsAndKeys();
};

void MeshViewRender::PictureCoversWhatPovRayRenders_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::addColumn<bool>("zUp");
  QTest::addColumn<double>("orbitRight");
  QTest::addColumn<double>("orbitUp");
  QTest::addColumn<int>("standard");  // -1: none
  QTest::newRow("the scene's camera") << 320 << 240 << false << 0.0 << 0.0 << -1;
  QTest::newRow("orbited, Z-up, wide") << 360 << 200 << true << 0.8 << 0.5 << -1;
  QTest::newRow("from above, panned in")
      << 240 << 240 << false << 0.0 << 0.0 << static_cast<int>(tesslar::StandardView::Top);
  QTest::newRow("iso") << 320 << 240 << true << 0.0 << 0.0
                       << static_cast<int>(tesslar::StandardView::Iso);
}

void MeshViewRender::PictureCoversWhatPovRayRenders() {
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(bool, zUp);
  QFETCH(double, orbitRight);
  QFETCH(double, orbitUp);
  QFETCH(int, standard);
  const QString povray = QStandardPaths::findExecutable(QStringLiteral("povray"));
  if (povray.isEmpty()) QSKIP("POV-Ray is not installed");

  tesslar::testing::TempDir dir;
  tesslar::RunSettings settings;
  settings.collectExtents = true;
  settings.scene.zUp = zUp;
  settings.scene.scale = 2.0;
  const tesslar::RunOutcome outcome = ConvertAssembly(dir, settings);
  QCOMPARE(outcome.status, tesslar::RunOutcome::Status::Completed);
  QVERIFY(outcome.triangles != nullptr);

  tesslar::ui::MeshView view;
  view.resize(width, height);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  if (view.context() == nullptr || !view.context()->isValid()) {
    QSKIP("no OpenGL context: the test needs a display with OpenGL (xvfb-run)");
  }
  view.ShowTriangles(outcome.triangles, settings.scene);
  if (standard >= 0) view.ShowStandard(static_cast<tesslar::StandardView>(standard));
  ViewCamera camera = view.camera();
  camera.Orbit(orbitRight, orbitUp);
  if (standard == static_cast<int>(tesslar::StandardView::Top)) {
    camera.Zoom(1.6);
    camera.Pan(0.1, -0.05);
  }
  view.SetCamera(camera);
  const QImage seen = view.grabFramebuffer();
  QCOMPARE(seen.size(), QSize(width, height));

  // The run's scene with the view's camera, as the engine writes a camera given.
  tesslar::SceneOptions options = settings.scene;
  options.camera = view.camera().InScene();
  tesslar::WriteSceneFile(dir / "view.pov", outcome.scene, options);
  QVERIFY(SameAsPovRay(seen, Render(povray, dir / "view.pov", seen.size())));
}

// "Kamera in die Szene übernehmen" after the view was turned and zoomed: POV-Ray renders
// the run's scene as the view shows it.
void MeshViewRender::TakenCameraRendersWhatTheViewShows() {
  const QString povray = QStandardPaths::findExecutable(QStringLiteral("povray"));
  if (povray.isEmpty()) QSKIP("POV-Ray is not installed");
  tesslar::testing::TempDir dir;
  tesslar::RunSettings settings;
  settings.collectExtents = true;
  const tesslar::RunOutcome outcome = ConvertAssembly(dir, settings);
  QCOMPARE(outcome.status, tesslar::RunOutcome::Status::Completed);

  frmVorschau window;
  QSignalSpy ended(&window, &frmVorschau::RenderEnded);
  window.ShowRun(outcome.scene, outcome.triangles);
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  auto* view = FindControl<tesslar::ui::MeshView>(&window, "viwAnsicht");
  if (view == nullptr) QSKIP("no OpenGL: the test needs a display with OpenGL (xvfb-run)");
  // The preview's own render ends first, its status line then left to the camera.
  QVERIFY(ended.count() > 0 || ended.wait(60000));
  // The view has the aspect of the pictures that POV-Ray renders of it.
  QCOMPARE(view->width() * tesslar::kDefaultPictureHeight,
           view->height() * tesslar::kDefaultPictureWidth);

  const QPoint middle = view->rect().center();
  QTest::mousePress(view, Qt::LeftButton, {}, middle);
  QTest::mouseMove(view, middle + QPoint(-90, 40));
  QTest::mouseRelease(view, Qt::LeftButton, {}, middle + QPoint(-90, 40));
  QWheelEvent nearer(middle, view->mapToGlobal(middle), {}, {0, 120}, Qt::NoButton, {},
                     Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(view, &nearer);
  QTRY_VERIFY(!view->moving());

  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  // The mnemonic clicks its button a moment later, as a click shows it pressed.
  QTest::keyClick(&window, Qt::Key_K, Qt::AltModifier);
  QTRY_COMPARE(FindControl<QLabel>(&window, "lblStatus")->text(),
               QString("Kamera in scene.pov übernommen"));
  const QImage seen = view->grabFramebuffer();
  QVERIFY(SameAsPovRay(seen, Render(povray, dir / "scene.pov", seen.size())));
}

void MeshViewRender::PreviewWindowDrawsTheRunAtOnceAndTurnsIt() {
  tesslar::testing::TempDir dir;
  tesslar::RunSettings settings;
  settings.collectExtents = true;
  const tesslar::RunOutcome outcome = ConvertAssembly(dir, settings);
  QCOMPARE(outcome.status, tesslar::RunOutcome::Status::Completed);

  frmVorschau window;
  window.ShowRun(outcome.scene, outcome.triangles);
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  auto* view = FindControl<tesslar::ui::MeshView>(&window, "viwAnsicht");
  if (view == nullptr) QSKIP("no OpenGL: the test needs a display with OpenGL (xvfb-run)");
  QTRY_VERIFY(view->isVisible());

  // The preview's scene places the assembly as it is and frames it with its camera.
  const tesslar::Extents extents = outcome.scene.AssemblyExtents();
  QCOMPARE(view->shownExtents(), extents);
  QCOMPARE(view->camera().location(), ViewCamera::OfScene(extents).location());
  const QImage picture = Silhouette(view->grabFramebuffer());
  const Overlap drawn = Compare(picture, picture);
  QVERIFY2(drawn.share > 0.03, "the assembly is drawn");

  // A drag turns the camera about look_at at the same distance.
  const tesslar::Vector3 lookAt = view->camera().lookAt();
  const double distance = Distance(view->camera().location(), lookAt);
  const tesslar::Vector3 before = view->camera().location();
  const QPoint middle = view->rect().center();
  QTest::mousePress(view, Qt::LeftButton, {}, middle);
  QTest::mouseMove(view, middle + QPoint(60, 20));
  QVERIFY(view->moving());
  QTest::mouseRelease(view, Qt::LeftButton, {}, middle + QPoint(60, 20));
  QVERIFY(!view->moving());
  QVERIFY(Distance(view->camera().location(), before) > distance / 10);
  QCOMPARE(view->camera().lookAt(), lookAt);
  QVERIFY(std::fabs(Distance(view->camera().location(), lookAt) - distance) < 1e-9 * distance);

  // From above, then fitted again from there.
  FindControl<QPushButton>(&window, "cmdTop")->click();
  const tesslar::Vector3 above = view->camera().location();
  QVERIFY(above[1] > extents.max[1]);
  QCOMPARE(above[0], extents.Center()[0]);
  QCOMPARE(above[2], extents.Center()[2]);
  ViewCamera near = view->camera();
  near.Zoom(5);
  view->SetCamera(near);
  FindControl<QPushButton>(&window, "cmdFit")->click();
  QCOMPARE(view->camera().location(), above);
}

// Z oben turns the view's assembly at once as the scene's "rotate -90*x" does, the unit
// scales it, and the view looks at it from that scene's camera; Alt and a digit choose
// the standard views and fit.
void MeshViewRender::PreviewViewFollowsTheSceneOptionsAndKeys() {
  tesslar::testing::TempDir dir;
  tesslar::RunSettings settings;
  settings.collectExtents = true;
  const tesslar::RunOutcome outcome = ConvertAssembly(dir, settings);
  QCOMPARE(outcome.status, tesslar::RunOutcome::Status::Completed);

  frmVorschau window;
  window.ShowRun(outcome.scene, outcome.triangles);
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  auto* view = FindControl<tesslar::ui::MeshView>(&window, "viwAnsicht");
  if (view == nullptr) QSKIP("no OpenGL: the test needs a display with OpenGL (xvfb-run)");
  const QImage upright = view->grabFramebuffer();

  // rotate -90*x takes (x, y, z) to (x, z, -y); then the metre's scale.
  const tesslar::Extents flat = outcome.scene.AssemblyExtents();
  const auto expect = [&](double scale) {
    tesslar::Extents turned;
    turned.Add({scale * flat.min[0], scale * flat.min[2], -scale * flat.max[1]});
    turned.Add({scale * flat.max[0], scale * flat.max[2], -scale * flat.min[1]});
    return turned;
  };
  const auto near = [](const tesslar::Extents& a, const tesslar::Extents& b) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const double tolerance = 1e-9 * (b.max[axis] - b.min[axis] + 1);
      if (std::fabs(a.min[axis] - b.min[axis]) > tolerance ||
          std::fabs(a.max[axis] - b.max[axis]) > tolerance) {
        return false;
      }
    }
    return true;
  };
  FindControl<QCheckBox>(&window, "chkZUp")->click();
  QVERIFY(view->placement().zUp);
  QVERIFY(near(view->shownExtents(), expect(1)));
  QCOMPARE(view->camera().location(), ViewCamera::OfScene(view->shownExtents()).location());
  QVERIFY(Compare(Silhouette(view->grabFramebuffer()), Silhouette(upright)).iou < 0.9);

  auto* cboUnit = FindControl<QComboBox>(&window, "cboUnit");
  cboUnit->setCurrentIndex(cboUnit->findText(QStringLiteral("m")));
  QVERIFY(near(view->shownExtents(), expect(1000)));
  QCOMPARE(view->camera().location(), ViewCamera::OfScene(view->shownExtents()).location());

  // Alt+5 looks from above, Alt+0 fits from there; each button's tooltip names its key. A
  // key clicks its button as a short press, shown before the click.
  auto* cmdTop = FindControl<QPushButton>(&window, "cmdTop");
  QVERIFY2(cmdTop->toolTip().endsWith(QStringLiteral("(Alt+5)")), qPrintable(cmdTop->toolTip()));
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  const tesslar::Extents shown = view->shownExtents();
  // Straight above the middle.
  const auto seenFrom = [&](std::size_t axis) {
    tesslar::Vector3 offset = view->camera().location();
    for (std::size_t i = 0; i < 3; ++i) offset[i] -= shown.Center()[i];
    const double across = std::hypot(offset[(axis + 1) % 3], offset[(axis + 2) % 3]);
    return offset[axis] > 0 && across < 1e-9 * offset[axis];
  };
  QVERIFY(!seenFrom(1));
  QTest::keyClick(&window, Qt::Key_5, Qt::AltModifier);
  QTRY_VERIFY(seenFrom(1));
  const tesslar::Vector3 above = view->camera().location();
  ViewCamera closer = view->camera();
  closer.Zoom(5);
  view->SetCamera(closer);
  QTest::keyClick(&window, Qt::Key_0, Qt::AltModifier);
  QTRY_COMPARE(view->camera().location(), above);
  QTest::keyClick(&window, Qt::Key_1, Qt::AltModifier);
  QTRY_VERIFY(seenFrom(2));
}

QTEST_MAIN(MeshViewRender)
#include "mesh_view_render_test.moc"
