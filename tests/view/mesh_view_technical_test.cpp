// MeshView draws the technical views as POV-Ray renders the scene that the same options
// write: a section with its cut faces where the solid is closed and none where it is
// open, an exploded assembly framed by the fitted camera, the edges as dark lines, and
// the orthographic camera. Each picture of the view is compared with POV-Ray's of the
// converter's own scene. Needs an OpenGL display (the test runs under xvfb-run where
// it is installed) and POV-Ray. With TESSLAR_VIEW_PICTURES naming a directory, every
// pair of pictures is kept there to be looked at side by side.

#include <QDir>
#include <QImage>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "mesh_view.h"
#include "pov_render.h"
#include "silhouette.h"
#include "tesslar/conversion_run.h"
#include "tesslar/scene_record.h"

namespace {

using tesslar::view_testing::Compare;
using tesslar::view_testing::InMask;
using tesslar::view_testing::Overlap;
using tesslar::view_testing::Render;
using tesslar::view_testing::Silhouette;

using tesslar::testing::BoxStl;
using tesslar::testing::WriteFile;

constexpr QSize kSize(400, 300);

struct SceneAt : tesslar::testing::RecordingObserver {
  using RecordingObserver::RecordingObserver;
};

// A cube whose face at z = lo is left out: its surface is open.
std::string OpenBoxStl(std::array<double, 3> lo, std::array<double, 3> hi) {
  std::string stl = BoxStl(lo, hi);
  for (int i = 0; i < 2; ++i) {
    const std::size_t begin = stl.find("  facet normal");
    const std::size_t end = stl.find("endfacet\r\n", begin) + 10;
    stl.erase(begin, end - begin);
  }
  return stl;
}

// An upright cylinder of many facets, closed by its two ends: its sides meet at far
// less than the crease angle, so that its outline from the side is silhouette alone.
std::string CylinderStl(double radius, double height, int sides) {
  std::string stl = "solid cylinder\r\n";
  const auto facet = [&](std::array<double, 3> a, std::array<double, 3> b,
                         std::array<double, 3> c) {
    stl += "  facet normal 0 0 0\r\n    outer loop\r\n";
    for (const auto& p : {a, b, c}) {
      char line[96];
      std::snprintf(line, sizeof line, "      vertex %.9g %.9g %.9g\r\n", p[0], p[1], p[2]);
      stl += line;
    }
    stl += "    endloop\r\n  endfacet\r\n";
  };
  const double turn = 2 * 3.14159265358979323846 / sides;
  for (int i = 0; i < sides; ++i) {
    const std::array<double, 3> a = {radius * std::cos(i * turn), 0, radius * std::sin(i * turn)};
    const int next = (i + 1) % sides;  // the same corner again, to the last bit
    const std::array<double, 3> b = {radius * std::cos(next * turn), 0,
                                     radius * std::sin(next * turn)};
    const std::array<double, 3> ah = {a[0], height, a[2]};
    const std::array<double, 3> bh = {b[0], height, b[2]};
    facet(a, bh, b);
    facet(a, ah, bh);
    facet({0, 0, 0}, a, b);
    facet({0, height, 0}, bh, ah);
  }
  return stl + "endsolid\r\n";
}

// The view's picture of the run converted from stl with the scene's options, and
// POV-Ray's of the scene those options write for the run, with its fitted camera.
struct Pictures {
  QImage seen;
  QImage rendered;
};

Pictures Draw(const std::string& stl, tesslar::SceneOptions scene, const QString& name,
              const std::optional<tesslar::ViewAngles>& side = std::nullopt) {
  const QString povray = QStandardPaths::findExecutable(QStringLiteral("povray"));
  if (povray.isEmpty()) return {};
  tesslar::testing::TempDir dir;
  WriteFile(dir / "part.stl", stl);
  tesslar::RunSettings settings;
  settings.collectExtents = true;
  settings.keepTriangles = true;
  settings.output.colors = true;
  scene.fitCamera = true;
  scene.view = side;
  settings.scene = scene;
  SceneAt observer(dir / "scene.pov");
  const tesslar::RunOutcome outcome =
      tesslar::ConversionRun(tesslar::RunEnvironment::System(), settings)
          .Execute(dir.path(), {"part.stl"}, observer);
  if (outcome.status != tesslar::RunOutcome::Status::Completed || !outcome.triangles) return {};

  tesslar::ui::MeshView view;
  view.resize(kSize);
  view.show();
  if (!QTest::qWaitForWindowExposed(&view) || view.context() == nullptr ||
      !view.context()->isValid()) {
    return {};
  }
  view.ShowTriangles(outcome.triangles, scene);
  if (side) {
    view.SetCamera(
        tesslar::ViewCamera::OfScene(view.shownExtents(), *side, scene.technical.orthographic));
  }
  view.WaitForCopies();
  Pictures pictures{view.grabFramebuffer(), Render(povray, dir / "scene.pov", kSize)};
  const QString directory = qEnvironmentVariable("TESSLAR_VIEW_PICTURES");
  if (!directory.isEmpty() && pictures.rendered.size() == pictures.seen.size()) {
    QImage pair(kSize.width() * 2, kSize.height(), QImage::Format_RGB32);
    for (int y = 0; y < kSize.height(); ++y) {
      for (int x = 0; x < kSize.width(); ++x) {
        pair.setPixel(x, y, pictures.seen.pixel(x, y));
        pair.setPixel(x + kSize.width(), y, pictures.rendered.pixel(x, y));
      }
    }
    QDir().mkpath(directory);
    pair.save(directory + "/technical_" + name + ".png");
  }
  return pictures;
}

// The pixels where predicate holds of the colour.
template <typename Predicate>
QImage Mask(const QImage& picture, Predicate predicate) {
  QImage mask(picture.size(), QImage::Format_Grayscale8);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      mask.setPixel(x, y, predicate(picture.pixel(x, y)) ? 255 : 0);
    }
  }
  return mask;
}

// The cut faces' light orange, lit or in shadow (about 215, 145, 75 lit): far more
// green than the red part has (none), less blue than the sky.
bool CutColour(QRgb c) {
  return qRed(c) > 100 && qGreen(c) > qRed(c) / 2 && qGreen(c) < qRed(c) * 5 / 6 &&
         qBlue(c) < qGreen(c) * 2 / 3;
}
// The edges' black.
bool Dark(QRgb c) { return std::max({qRed(c), qGreen(c), qBlue(c)}) < 50; }

long Count(const QImage& mask) {
  long count = 0;
  for (int y = 0; y < mask.height(); ++y) {
    for (int x = 0; x < mask.width(); ++x) count += InMask(mask, x, y);
  }
  return count;
}

// The mask grown by radius pixels each way.
QImage Grown(const QImage& mask, int radius) {
  QImage grown(mask.size(), QImage::Format_Grayscale8);
  grown.fill(0);
  for (int y = 0; y < mask.height(); ++y) {
    for (int x = 0; x < mask.width(); ++x) {
      if (!InMask(mask, x, y)) continue;
      for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
          const int gx = x + dx;
          const int gy = y + dy;
          if (gx >= 0 && gy >= 0 && gx < mask.width() && gy < mask.height())
            grown.setPixel(gx, gy, 255);
        }
      }
    }
  }
  return grown;
}

// The share of a's pixels that lie in b.
double Within(const QImage& a, const QImage& b) {
  long in = 0;
  long all = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (!InMask(a, x, y)) continue;
      ++all;
      in += InMask(b, x, y);
    }
  }
  return all == 0 ? 0.0 : static_cast<double>(in) / static_cast<double>(all);
}

// How many separate shapes the mask holds, of more than a few pixels.
int Shapes(const QImage& mask) {
  std::vector<char> seen(static_cast<std::size_t>(mask.width() * mask.height()), 0);
  int shapes = 0;
  for (int y0 = 0; y0 < mask.height(); ++y0) {
    for (int x0 = 0; x0 < mask.width(); ++x0) {
      const auto at = [&](int x, int y) { return static_cast<std::size_t>(y * mask.width() + x); };
      if (!InMask(mask, x0, y0) || seen[at(x0, y0)]) continue;
      long size = 0;
      std::vector<std::pair<int, int>> open = {{x0, y0}};
      seen[at(x0, y0)] = 1;
      while (!open.empty()) {
        const auto [x, y] = open.back();
        open.pop_back();
        ++size;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = x + dx;
          const int ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= mask.width() || ny >= mask.height()) continue;
          if (!InMask(mask, nx, ny) || seen[at(nx, ny)]) continue;
          seen[at(nx, ny)] = 1;
          open.push_back({nx, ny});
        }
      }
      shapes += size > 20 ? 1 : 0;
    }
  }
  return shapes;
}

#define DRAW_OR_SKIP(pictures)                                              \
  do {                                                                      \
    if ((pictures).seen.isNull())                                           \
      QSKIP("the test needs POV-Ray and a display with OpenGL (xvfb-run)"); \
    QCOMPARE((pictures).rendered.size(), (pictures).seen.size());           \
  } while (false)

}  // namespace

class MeshViewTechnical : public QObject {
  Q_OBJECT

 private slots:
  void SectionCutsAsPovRay_data();
  void SectionCutsAsPovRay();
  void ExplosionFramesTheMovedSolids();
  void EdgesAreDarkWherePovRayDrawsThem_data();
  void EdgesAreDarkWherePovRayDrawsThem();
  void OrthographicFramesAsPovRay_data();
  void OrthographicFramesAsPovRay();
};

void MeshViewTechnical::SectionCutsAsPovRay_data() {
  QTest::addColumn<QString>("part");
  QTest::addColumn<QString>("planes");  // as --section spells them, one after the other
  QTest::addColumn<double>("explosion");
  QTest::newRow("closed cube, cut at its centre") << "closed"
                                                  << "x=5" << 0.0;
  QTest::newRow("closed cube, a corner cut away") << "closed"
                                                  << "x=5 y=6" << 0.0;
  QTest::newRow("closed cube, three planes") << "closed"
                                             << "x=5 y=6 z=7" << 0.0;
  QTest::newRow("open cube, no cut faces") << "open"
                                           << "x=5" << 0.0;
  // Each block cut where it stood before its move, seen from the camera as it sees it.
  QTest::newRow("two blocks exploded, cut across both") << "two"
                                                        << "y=6 z=9" << 0.8;
}

void MeshViewTechnical::SectionCutsAsPovRay() {
  QFETCH(QString, part);
  QFETCH(QString, planes);
  QFETCH(double, explosion);
  tesslar::SceneOptions scene;
  for (const QString& plane : planes.split(' ')) {
    scene.technical.sections.push_back(
        {static_cast<std::size_t>(plane[0].unicode() - 'x'), plane.mid(2).toDouble()});
  }
  scene.technical.explosion = explosion;
  const bool closed = part != "open";
  std::string stl = closed ? BoxStl({0, 0, 0}, {10, 12, 14}) : OpenBoxStl({0, 0, 0}, {10, 12, 14});
  if (part == "two") stl += BoxStl({10, 0, 0}, {18, 12, 14});
  const Pictures pictures =
      Draw(stl, scene, "section_" + part + "_" + QString(planes).replace(' ', '_'));
  DRAW_OR_SKIP(pictures);
  const Overlap outline = Compare(Silhouette(pictures.seen), Silhouette(pictures.rendered));
  const QImage viewCut = Mask(pictures.seen, CutColour);
  const QImage povCut = Mask(pictures.rendered, CutColour);
  const Overlap cut = Compare(viewCut, povCut);
  qInfo("outline IoU %.3f, cut faces IoU %.3f (%ld and %ld pixels)", outline.iou, cut.iou,
        Count(viewCut), Count(povCut));
  QVERIFY(outline.share > 0.03);
  QVERIFY(outline.iou >= 0.93);
  if (closed) {
    QVERIFY2(Count(povCut) > kSize.width() * kSize.height() / 100, "POV-Ray shows the cut");
    QVERIFY(cut.iou >= 0.9);
  } else {
    // Neither shows a cut face: the open cube is cut without.
    QVERIFY(Count(povCut) < 20);
    QVERIFY(Count(viewCut) < 20);
  }
}

// Two blocks that touch: exploded, they stand apart in both pictures, and the fitted
// camera frames them as the scene's does.
void MeshViewTechnical::ExplosionFramesTheMovedSolids() {
  tesslar::SceneOptions scene;
  scene.technical.explosion = 1.5;
  std::string stl = BoxStl({0, 0, 0}, {10, 10, 10});
  stl += BoxStl({10, 0, 0}, {20, 6, 8});
  const Pictures pictures = Draw(stl, scene, "explosion");
  DRAW_OR_SKIP(pictures);
  const QImage viewMask = Silhouette(pictures.seen);
  const QImage povMask = Silhouette(pictures.rendered);
  const Overlap outline = Compare(viewMask, povMask);
  qInfo("outline IoU %.3f, %d and %d shapes", outline.iou, Shapes(viewMask), Shapes(povMask));
  QCOMPARE(Shapes(povMask), 2);
  QCOMPARE(Shapes(viewMask), 2);
  QVERIFY(outline.iou >= 0.93);
}

void MeshViewTechnical::EdgesAreDarkWherePovRayDrawsThem_data() {
  QTest::addColumn<QString>("part");
  QTest::newRow("a cube's creases") << "cube";
  QTest::newRow("a cylinder's silhouette") << "cylinder";
}

// The edges: dark where POV-Ray draws them, to about a pixel, and nowhere in the middle
// of a face.
void MeshViewTechnical::EdgesAreDarkWherePovRayDrawsThem() {
  QFETCH(QString, part);
  tesslar::SceneOptions scene;
  scene.technical.edgeDegrees = 30.0;
  const Pictures pictures =
      Draw(part == "cube" ? BoxStl({0, 0, 0}, {10, 12, 14}) : CylinderStl(8, 20, 64), scene,
           "edges_" + part);
  DRAW_OR_SKIP(pictures);
  const QImage viewDark = Mask(pictures.seen, Dark);
  const QImage povDark = Mask(pictures.rendered, Dark);
  const double found = Within(povDark, Grown(viewDark, 1));
  const double placed = Within(viewDark, Grown(povDark, 1));
  qInfo("%ld and %ld dark pixels; POV-Ray's near the view's %.3f, the view's near POV-Ray's %.3f",
        Count(viewDark), Count(povDark), found, placed);
  QVERIFY2(Count(povDark) > 300, "POV-Ray draws the edges");
  QVERIFY(Count(viewDark) > Count(povDark) / 2);
  QVERIFY(found >= 0.9);
  QVERIFY(placed >= 0.9);
  // Away from every line, inside the part, no dark pixel at all.
  const QImage inside = Silhouette(pictures.rendered);
  const QImage nearLines = Grown(povDark, 3);
  long midFace = 0;
  for (int y = 0; y < kSize.height(); ++y) {
    for (int x = 0; x < kSize.width(); ++x) {
      midFace += InMask(inside, x, y) && !InMask(nearLines, x, y) && InMask(viewDark, x, y);
    }
  }
  QCOMPARE(midFace, 0L);
}

void MeshViewTechnical::OrthographicFramesAsPovRay_data() {
  QTest::addColumn<double>("azimuth");
  QTest::addColumn<double>("elevation");
  QTest::addColumn<bool>("straight");  // a true front view: a rectangle
  QTest::newRow("from the front") << 0.0 << 0.0 << true;
  QTest::newRow("three-quarter") << 45.0 << 30.0 << false;
}

void MeshViewTechnical::OrthographicFramesAsPovRay() {
  QFETCH(double, azimuth);
  QFETCH(double, elevation);
  QFETCH(bool, straight);
  tesslar::SceneOptions scene;
  scene.technical.orthographic = true;
  const Pictures pictures = Draw(BoxStl({0, 0, 0}, {16, 10, 30}), scene,
                                 QString("ortho_%1_%2").arg(azimuth).arg(elevation),
                                 tesslar::ViewAngles{azimuth, elevation});
  DRAW_OR_SKIP(pictures);
  const QImage viewMask = Silhouette(pictures.seen);
  const Overlap outline = Compare(viewMask, Silhouette(pictures.rendered));
  qInfo("outline IoU %.3f", outline.iou);
  QVERIFY(outline.share > 0.05);
  QVERIFY(outline.iou >= 0.95);
  if (!straight) return;
  // The front and back faces coincide: the outline fills its bounding box.
  int left = kSize.width(), right = -1, top = kSize.height(), bottom = -1;
  for (int y = 0; y < kSize.height(); ++y) {
    for (int x = 0; x < kSize.width(); ++x) {
      if (!InMask(viewMask, x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  const long box = static_cast<long>(right - left + 1) * (bottom - top + 1);
  QVERIFY(100 * Count(viewMask) >= 99 * box);
}

QTEST_MAIN(MeshViewTechnical)
#include "mesh_view_technical_test.moc"
