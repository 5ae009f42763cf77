// MeshView draws the scene's look as POV-Ray renders it: real parts, each in the classic
// and the studio look and in materials, seen through the same camera. The assembly
// covers the same pixels, its mean colour is POV-Ray's within a few levels, and its
// shadows fall where POV-Ray's do. Needs an OpenGL display (the test runs under xvfb-run
// where it is installed) and POV-Ray. With TESSLAR_VIEW_PICTURES naming a directory,
// every pair of pictures is kept there to be looked at side by side.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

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

using tesslar::Material;
using tesslar::SceneLook;

struct SceneAt : tesslar::testing::RecordingObserver {
  using RecordingObserver::RecordingObserver;
};

bool In(const QImage& mask, int x, int y) { return InMask(mask, x, y); }

// Two masks that are both empty agree.
double Iou(const QImage& a, const QImage& b) {
  const Overlap overlap = Compare(a, b);
  return overlap.empty ? 1.0 : overlap.iou;
}

long Count(const QImage& mask) {
  long count = 0;
  for (int y = 0; y < mask.height(); ++y) {
    for (int x = 0; x < mask.width(); ++x) count += In(mask, x, y);
  }
  return count;
}

// The pixels where predicate holds of the picture's colour and of whether both
// silhouettes hold the pixel (the part), and neither does (its surroundings).
template <typename Predicate>
QImage Region(const QImage& picture, const QImage& a, const QImage& b, Predicate predicate) {
  QImage mask(picture.size(), QImage::Format_Grayscale8);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const bool part = In(a, x, y) && In(b, x, y);
      const bool around = !In(a, x, y) && !In(b, x, y);
      mask.setPixel(x, y, predicate(picture.pixel(x, y), part, around) ? 255 : 0);
    }
  }
  return mask;
}

// The largest difference of the mean colour's channels inside the part.
int MeanDifference(const QImage& seen, const QImage& rendered, const QImage& part) {
  double sums[2][3] = {};
  long count = 0;
  for (int y = 0; y < part.height(); ++y) {
    for (int x = 0; x < part.width(); ++x) {
      if (!In(part, x, y)) continue;
      ++count;
      for (int i = 0; i < 2; ++i) {
        const QRgb c = (i == 0 ? seen : rendered).pixel(x, y);
        sums[i][0] += qRed(c);
        sums[i][1] += qGreen(c);
        sums[i][2] += qBlue(c);
      }
    }
  }
  double largest = 0;
  for (int channel = 0; channel < 3; ++channel) {
    largest = std::max(largest, std::fabs(sums[0][channel] - sums[1][channel]) /
                                    static_cast<double>(std::max(count, 1L)));
  }
  return static_cast<int>(std::lround(largest));
}

void Keep(const QImage& seen, const QImage& rendered, const QString& name) {
  const QString directory = qEnvironmentVariable("TESSLAR_VIEW_PICTURES");
  if (directory.isEmpty()) return;
  QImage pair(seen.width() * 2, seen.height(), QImage::Format_RGB32);
  pair.fill(Qt::black);
  for (int y = 0; y < seen.height(); ++y) {
    for (int x = 0; x < seen.width(); ++x) {
      pair.setPixel(x, y, seen.pixel(x, y));
      pair.setPixel(x + seen.width(), y, rendered.pixel(x, y));
    }
  }
  QDir().mkpath(directory);
  pair.save(directory + "/" + name + ".png");
}

struct LookCase {
  const char* name;
  SceneLook look;
  std::optional<Material> material;
};

// The looks every part is seen in: both looks, a metal, a plastic and rubber.
constexpr LookCase kLooks[] = {
    {"classic", SceneLook::Classic, std::nullopt},
    {"studio", SceneLook::Studio, std::nullopt},
    {"studio_aluminium", SceneLook::Studio, Material::Aluminium},
    {"studio_kunststoff", SceneLook::Studio, Material::Plastic},
    {"classic_gummi", SceneLook::Classic, Material::Rubber},
};

// Where the classic look's point light does not reach the part: ambient alone (0.1 of
// its pigment, at most 89 as written) and little more.
constexpr long kLeastShadow = 400;  // pixels of the 400 x 300

bool ClassicShadow(QRgb c, bool part, bool) {
  return part && std::max({qRed(c), qGreen(c), qBlue(c)}) < 100;
}
// Where the studio's key light does not reach its floor: the floor lit is about 197,
// with the fill light alone about 110.
bool StudioShadow(QRgb c, bool, bool around) { return around && qGray(c) < 160; }

}  // namespace

class MeshViewLook : public QObject {
  Q_OBJECT

 private slots:
  void ViewLooksAsPovRayRenders_data();
  void ViewLooksAsPovRayRenders();
};

void MeshViewLook::ViewLooksAsPovRayRenders_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<double>("scale");
  QTest::addColumn<bool>("zUp");
  QTest::addColumn<bool>("smooth");  // mesh2 with smooth normals
  QTest::newRow("ADIS16480, a metre export")
      << "swstyle_adis16480_spaces_in_name_crlf.STL" << 1000.0 << false << false;
  // Stood on its edge by the turn, so that it throws a long shadow.
  QTest::newRow("tray, turned") << "swstyle_tray_bottom_crlf.STL" << 1.0 << true << false;
  QTest::newRow("two bodies") << "multibody_two_solids_crlf.stl" << 1.0 << false << false;
  QTest::newRow("half donut, smooth")
      << "numpystl_halfdonut_uppercase_endsolid_lf.stl" << 1.0 << false << true;
}

void MeshViewLook::ViewLooksAsPovRayRenders() {
  QFETCH(QString, file);
  QFETCH(double, scale);
  QFETCH(bool, zUp);
  QFETCH(bool, smooth);
  const QString povray = QStandardPaths::findExecutable(QStringLiteral("povray"));
  if (povray.isEmpty()) QSKIP("POV-Ray is not installed");

  tesslar::testing::TempDir dir;
  const std::string name = file.toStdString();
  tesslar::testing::WriteFile(
      dir / name, tesslar::testing::ReadFile(std::string(TESSLAR_CORPUS_DIR) + "/" + name));
  tesslar::RunSettings settings;
  settings.collectExtents = true;
  settings.keepTriangles = true;
  settings.output.colors = true;
  settings.scene.scale = scale;
  settings.scene.zUp = zUp;
  settings.output.mesh2 = smooth;
  settings.output.smooth = smooth;
  // A run with a material writes the materials include that every scene here reads.
  settings.scene.fitCamera = true;
  settings.scene.material = Material::Steel;
  SceneAt observer(dir / "scene.pov");
  const tesslar::RunOutcome outcome =
      tesslar::ConversionRun(tesslar::RunEnvironment::System(), settings)
          .Execute(dir.path(), {name}, observer);
  QCOMPARE(outcome.status, tesslar::RunOutcome::Status::Completed);
  QVERIFY(outcome.triangles != nullptr);

  const QSize size(400, 300);
  tesslar::ui::MeshView view;
  view.resize(size);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  if (view.context() == nullptr || !view.context()->isValid()) {
    QSKIP("no OpenGL context: the test needs a display with OpenGL (xvfb-run)");
  }
  view.ShowTriangles(outcome.triangles, settings.scene);
  if (smooth) view.SetSmoothNormals(settings.output.creaseDegrees);
  view.WaitForCopies();

  QImage masks[2];
  const QString row = QString::fromLatin1(QTest::currentDataTag()).section(',', 0, 0);
  for (const LookCase& look : kLooks) {
    tesslar::SceneOptions options = settings.scene;
    options.look = look.look;
    options.material = look.material;
    options.fitCamera = true;
    options.camera = view.camera().InScene();
    view.SetLook(options, outcome.scene);
    const QImage seen = view.grabFramebuffer();
    const std::string scene = dir / (std::string(look.name) + ".pov");
    tesslar::WriteSceneFile(scene, outcome.scene, options);
    const QImage rendered = Render(povray, scene, size);
    QCOMPARE(rendered.size(), seen.size());
    Keep(seen, rendered, row + "_" + look.name);

    if (look.look == SceneLook::Classic && !look.material) {
      masks[0] = Silhouette(seen);
      masks[1] = Silhouette(rendered);
      const double iou = Iou(masks[0], masks[1]);
      qInfo("%s: silhouette IoU %.3f", look.name, iou);
      QVERIFY2(Count(masks[1]) > size.width() * size.height() / 50, "the part is seen");
      QVERIFY(iou >= 0.98);
    }
    const QImage part = Region(seen, masks[0], masks[1], [](QRgb, bool in, bool) { return in; });
    const int mean = MeanDifference(seen, rendered, part);
    // Rubber is nearly black in either look: its shadows cannot be told from it.
    const bool shadowsSeen = !look.material || look.look == SceneLook::Studio;
    double shadowIou = 1;
    if (shadowsSeen) {
      const auto shadow = look.look == SceneLook::Studio ? StudioShadow : ClassicShadow;
      const QImage a = Region(seen, masks[0], masks[1], shadow);
      const QImage b = Region(rendered, masks[0], masks[1], shadow);
      shadowIou = Iou(a, b);
      qInfo("%s: mean colour inside the part apart by %d, shadow IoU %.3f (%ld and %ld pixels)",
            look.name, mean, shadowIou, Count(a), Count(b));
      // A shadow of a few pixels (the classic light stands beside the camera) is all edge:
      // the view must not show one much larger where POV-Ray's is that small.
      if (Count(b) < kLeastShadow) {
        QVERIFY(Count(a) < 4 * kLeastShadow);
        shadowIou = 1;
      }
    } else {
      qInfo("%s: mean colour inside the part apart by %d", look.name, mean);
    }
    QVERIFY(mean <= 12);
    QVERIFY(shadowIou >= 0.6);
  }
}

QTEST_MAIN(MeshViewLook)
#include "mesh_view_look_test.moc"
