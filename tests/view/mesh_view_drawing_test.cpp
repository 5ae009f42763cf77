// How MeshView draws a large assembly: threads that draw shares of its triangles side by
// side give the picture that the view's context draws alone, and a moving picture is
// drawn coarser only where the full one is slower than its limit. Needs an OpenGL
// display (the test runs under xvfb-run where it is installed).

#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

#include "mesh_view.h"
#include "tesslar/scene_record.h"
#include "tesslar/triangle_store.h"

namespace {

using tesslar::StoredMesh;
using tesslar::TriangleStore;
using tesslar::ui::MeshView;

// A sphere of 2 * rings * rings triangles.
StoredMesh Sphere(float x, float y, float z, float radius, int rings, std::size_t pigment) {
  StoredMesh mesh;
  mesh.pigment = pigment;
  const auto corner = [&](int ring, int segment) {
    const double polar = std::numbers::pi * ring / rings;
    const double around = 2 * std::numbers::pi * segment / rings;
    mesh.corners.push_back(x + radius * static_cast<float>(std::sin(polar) * std::cos(around)));
    mesh.corners.push_back(y + radius * static_cast<float>(std::cos(polar)));
    mesh.corners.push_back(z + radius * static_cast<float>(std::sin(polar) * std::sin(around)));
  };
  for (int ring = 0; ring < rings; ++ring) {
    for (int segment = 0; segment < rings; ++segment) {
      for (const auto& [r, s] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}}) {
        corner(ring + r, segment + s);
      }
    }
  }
  return mesh;
}

// The scene of Assembly's meshes, each its own solid.
tesslar::SceneRecord AssemblyRecord() {
  tesslar::SceneRecord record;
  for (const char* identifier : {"SW_Mesh_1", "SW_Mesh_2"}) {
    tesslar::SceneMesh mesh;
    mesh.identifier = identifier;
    mesh.solidName = identifier;
    record.meshes.push_back(mesh);
  }
  return record;
}

// Two spheres of different colours cutting into each other, and loose facets in front:
// enough triangles for the drawing threads, with shares that end inside meshes and
// overlap in depth.
std::shared_ptr<const TriangleStore> Assembly() {
  auto store = std::make_shared<TriangleStore>();
  store->meshes.push_back(Sphere(0, 0, 0, 10, 160, 0));
  store->meshes.push_back(Sphere(8, 3, 4, 7, 120, 1));
  store->meshes[0].identifier = "SW_Mesh_1";
  store->meshes[1].identifier = "SW_Mesh_2";
  StoredMesh loose = Sphere(-6, -6, 12, 3, 40, 0);
  loose.loose = true;
  store->meshes.push_back(std::move(loose));
  return store;
}

// A view of this size, shown; null where no OpenGL context is there.
std::unique_ptr<MeshView> ShownView(int threads, QSize size) {
  auto view = std::make_unique<MeshView>();
  view->SetDrawingThreads(threads);
  view->resize(size);
  view->show();
  if (!QTest::qWaitForWindowExposed(view.get()) || view->context() == nullptr ||
      !view->context()->isValid()) {
    return nullptr;
  }
  return view;
}

int DifferentPixels(const QImage& a, const QImage& b) {
  int different = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) different += a.pixel(x, y) != b.pixel(x, y);
  }
  return different;
}

// How many pixels differ by more than a few levels in a channel.
int DifferentBeyond(const QImage& a, const QImage& b, int levels) {
  int different = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      different += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))}) > levels;
    }
  }
  return different;
}

// The share of the picture that is not sky (the sky is never less blue than 201).
double Covered(const QImage& picture) {
  long covered = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) covered += qBlue(picture.pixel(x, y)) < 150;
  }
  return static_cast<double>(covered) / (picture.width() * picture.height());
}

}  // namespace

class MeshViewDrawing : public QObject {
  Q_OBJECT

 private slots:
  void SharesDrawWhatOneContextDraws_data();
  void SharesDrawWhatOneContextDraws();
  void MovingDrawsCoarserOnlyWhereTheFullPictureIsSlow();
  void SurfacePassShadesAsTheMeshesDo_data();
  void SurfacePassShadesAsTheMeshesDo();
};

void MeshViewDrawing::SharesDrawWhatOneContextDraws_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<double>("orbitRight");
  QTest::addColumn<double>("zoom");
  QTest::newRow("the scene's camera") << QSize(320, 240) << 0.0 << 1.0;
  QTest::newRow("orbited, wide") << QSize(400, 200) << 2.2 << 1.0;
  // Reaching past the picture's edges, where the shares are laid over all of it.
  QTest::newRow("zoomed in") << QSize(300, 300) << 0.6 << 4.0;
}

void MeshViewDrawing::SharesDrawWhatOneContextDraws() {
  QFETCH(QSize, size);
  QFETCH(double, orbitRight);
  QFETCH(double, zoom);
  const std::shared_ptr<const TriangleStore> store = Assembly();
  std::unique_ptr<MeshView> alone = ShownView(1, size);
  std::unique_ptr<MeshView> shared = ShownView(3, size);
  if (!alone || !shared) QSKIP("no OpenGL context: the test needs a display with OpenGL");
  for (MeshView* view : {alone.get(), shared.get()}) {
    // Both cast their shadows from every triangle, at once.
    view->SetShadowBudget(store->TriangleCount());
    // Shaded as drawn: the shares' colours are the picture's, bit for bit.
    view->SetSurfacePass(false);
    view->ShowTriangles(store, {});
    tesslar::ViewCamera camera = view->camera();
    camera.Orbit(orbitRight, 0.3);
    camera.Zoom(zoom);
    view->SetCamera(camera);
  }
  // At once, as the corners are (the copy with shared corners is still being made, as a
  // rule); the picture with threads from the shared corners.
  const QImage single = alone->grabFramebuffer();
  QCOMPARE(alone->drawingThreadsUsed(), 1);
  shared->WaitForCopies();
  // The threads make their contexts while the view draws its first pictures alone.
  QImage sharedPicture;
  QTRY_VERIFY_WITH_TIMEOUT(
      (sharedPicture = shared->grabFramebuffer(), shared->drawingThreadsUsed() == 3), 20000);
  QCOMPARE(shared->trianglesDrawn(), store->TriangleCount());
  const double covered = Covered(single);
  QVERIFY2(covered > 0.05, "the assembly is drawn");
  QCOMPARE(DifferentPixels(sharedPicture, single), 0);
}

void MeshViewDrawing::MovingDrawsCoarserOnlyWhereTheFullPictureIsSlow() {
  const std::shared_ptr<const TriangleStore> store = Assembly();
  const std::size_t all = store->TriangleCount();
  std::unique_ptr<MeshView> view = ShownView(1, QSize(320, 240));
  if (!view) QSKIP("no OpenGL context: the test needs a display with OpenGL");
  view->SetMovingBudget(all / 10);
  view->ShowTriangles(store, {});
  view->WaitForCopies();
  view->grabFramebuffer();
  QCOMPARE(view->trianglesDrawn(), all);
  QVERIFY(view->fullPictureMs() > 0);

  // Any full picture is slower than no time at all: moving, the coarse copy is drawn.
  view->SetCoarseAbove(0);
  view->SetMoving(true);
  view->grabFramebuffer();
  QVERIFY(view->trianglesDrawn() <= all / 10);
  QVERIFY(view->trianglesDrawn() > 0);
  // Standing still, in full again.
  view->SetMoving(false);
  view->grabFramebuffer();
  QCOMPARE(view->trianglesDrawn(), all);

  // A full picture quicker than the limit follows the mouse in full.
  view->SetCoarseAbove(1e9);
  view->SetMoving(true);
  view->grabFramebuffer();
  QCOMPARE(view->trianglesDrawn(), all);
}

void MeshViewDrawing::SurfacePassShadesAsTheMeshesDo_data() {
  QTest::addColumn<int>("look");
  QTest::addColumn<int>("first");   // a material of the first sphere, -1 none
  QTest::addColumn<int>("second");  // of the second
  QTest::newRow("classic, scene colours")
      << static_cast<int>(tesslar::SceneLook::Classic) << -1 << -1;
  QTest::newRow("studio, chrome and kunststoff")
      << static_cast<int>(tesslar::SceneLook::Studio) << static_cast<int>(tesslar::Material::Chrome)
      << static_cast<int>(tesslar::Material::Plastic);
  QTest::newRow("studio, brass behind glass")
      << static_cast<int>(tesslar::SceneLook::Studio) << static_cast<int>(tesslar::Material::Brass)
      << static_cast<int>(tesslar::Material::Glass);
}

// Each pixel shaded once after the surfaces are drawn, by the drawing threads too, gives
// the picture of the meshes shaded as they are drawn: but where the surface's normal,
// kept in bytes, or its depth, passed through a texture, moves a highlight's edge.
void MeshViewDrawing::SurfacePassShadesAsTheMeshesDo() {
  QFETCH(int, look);
  QFETCH(int, first);
  QFETCH(int, second);
  const std::shared_ptr<const TriangleStore> store = Assembly();
  const QSize size(320, 240);
  std::unique_ptr<MeshView> shaded = ShownView(1, size);
  std::unique_ptr<MeshView> surfaces = ShownView(3, size);
  if (!shaded || !surfaces) QSKIP("no OpenGL context: the test needs a display with OpenGL");
  tesslar::SceneOptions options;
  options.look = static_cast<tesslar::SceneLook>(look);
  for (const auto& [solid, material] : {std::pair{"SW_Mesh_1", first}, {"SW_Mesh_2", second}}) {
    if (material >= 0) {
      options.solidMaterials.push_back({solid, static_cast<tesslar::Material>(material)});
    }
  }
  shaded->SetSurfacePass(false);
  for (MeshView* view : {shaded.get(), surfaces.get()}) {
    view->ShowTriangles(store, {});
    view->SetLook(options, AssemblyRecord());
    view->WaitForCopies();
  }
  const QImage plain = shaded->grabFramebuffer();
  QImage passed;
  QTRY_VERIFY_WITH_TIMEOUT(
      (passed = surfaces->grabFramebuffer(), surfaces->drawingThreadsUsed() == 3), 20000);
  QVERIFY2(Covered(plain) > 0.05 || options.look == tesslar::SceneLook::Studio,
           "the assembly is drawn");
  QVERIFY(DifferentPixels(plain, shaded->grabFramebuffer()) == 0);
  const int beyond = DifferentBeyond(plain, passed, 3);
  qInfo("%d pixels apart by more than 3 levels", beyond);
  QVERIFY(beyond < size.width() * size.height() / 200);
}

QTEST_MAIN(MeshViewDrawing)
#include "mesh_view_drawing_test.moc"
