// tesslar-bench-view [--size WxH] [--threads N] [--look LOOK] [--section AXIS]
// [--explode FACTOR] [--edges DEGREES] [--ortho] [--shot PNG] [STL...]:
// converts a copy
// of each STL file (without one, a generated torus of a million facets) in a temporary
// directory with its triangles kept, shows them in a MeshView of 800 x 600 (or WxH),
// drawn by N threads (without, as many as the view chooses) in the look named as the
// converter names it (klassisch without), with the technical views asked (a section
// through the assembly's centre across the axis x, y or z, the explosion, the edges, the
// orthographic camera), and prints the times in
// ms: the run; from the run's end to the first picture, and to the copies made;
// the median picture while the view orbits, drawn in full and drawn as while the mouse
// moves it; the triangles the latter draws and the threads that drew it. --shot saves
// the last file's picture, and PNG.moving.png as it moves. Needs a display with OpenGL
// (xvfb-run works).

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSize>
#include <QTemporaryDir>

#include "mesh_view.h"
#include "sw_stl_generator.h"
#include "tesslar/conversion_run.h"

namespace {

constexpr int kFrames = 30;

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

struct SceneAt : tesslar::RunObserver {
  std::string path;
  std::string AskScenePath(const std::string&, const std::string&, const std::string&) override {
    return path;
  }
};

// Draws one picture as the event loop does and waits until the GPU has finished it.
double FrameMs(tesslar::ui::MeshView& view) {
  QElapsedTimer timer;
  timer.start();
  view.update();
  QApplication::processEvents();
  view.makeCurrent();
  view.context()->functions()->glFinish();
  view.doneCurrent();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The median picture while orbiting a full turn in kFrames steps.
double OrbitFrameMs(tesslar::ui::MeshView& view, bool moving) {
  view.SetMoving(moving);
  std::vector<double> times;
  for (int i = 0; i < kFrames; ++i) {
    tesslar::ViewCamera camera = view.camera();
    camera.Orbit(2 * 3.14159265 / kFrames, 0);
    view.SetCamera(camera);
    times.push_back(FrameMs(view));
  }
  view.SetMoving(false);
  return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QStringList arguments = application.arguments().mid(1);
  QString shot;
  QSize size(800, 600);
  int threads = 0;
  tesslar::SceneOptions look;
  tesslar::TechnicalViews technical;
  QString sectionAxes;
  while (!arguments.isEmpty() && arguments[0] == QStringLiteral("--ortho")) {
    technical.orthographic = true;
    arguments = arguments.mid(1);
  }
  while (arguments.size() >= 2 && arguments[0].startsWith(QStringLiteral("--"))) {
    if (arguments[0] == QStringLiteral("--section")) {
      sectionAxes += arguments[1];
    } else if (arguments[0] == QStringLiteral("--explode")) {
      technical.explosion = arguments[1].toDouble();
    } else if (arguments[0] == QStringLiteral("--edges")) {
      technical.edgeDegrees = arguments[1].toDouble();
    } else if (arguments[0] == QStringLiteral("--shot")) {
      shot = arguments[1];
    } else if (arguments[0] == QStringLiteral("--threads")) {
      threads = arguments[1].toInt();
    } else if (arguments[0] == QStringLiteral("--look")) {
      const auto named = std::find_if(tesslar::kSceneLooks.begin(), tesslar::kSceneLooks.end(),
                                      [&](const tesslar::SceneLookName& known) {
                                        return known.name == arguments[1].toStdString();
                                      });
      if (named == tesslar::kSceneLooks.end()) {
        std::fputs("tesslar-bench-view: --look wants klassisch or studio\n", stderr);
        return 2;
      }
      look.look = named->look;
    } else if (arguments[0] == QStringLiteral("--size")) {
      const QStringList sides = arguments[1].split(QLatin1Char('x'));
      if (sides.size() == 2) size = QSize(sides[0].toInt(), sides[1].toInt());
    } else {
      break;
    }
    arguments = arguments.mid(2);
    while (!arguments.isEmpty() && arguments[0] == QStringLiteral("--ortho")) {
      technical.orthographic = true;
      arguments = arguments.mid(1);
    }
  }
  if (size.isEmpty()) {
    std::fputs("tesslar-bench-view: --size wants WxH\n", stderr);
    return 2;
  }
  QTemporaryDir dir;
  const std::string directory = QFile::encodeName(dir.path()).toStdString();
  if (arguments.isEmpty()) {
    const std::string torus = directory + "/torus.stl";
    if (!tesslar::bench::WriteSolidWorksTorusFile(torus, 1000000)) return 1;
    arguments << QFile::decodeName(torus.c_str());
  }

  tesslar::ui::MeshView view;
  view.SetDrawingThreads(threads);
  view.resize(size);
  view.show();
  QApplication::processEvents();
  if (view.context() == nullptr || !view.context()->isValid()) {
    std::fputs("tesslar-bench-view: no OpenGL context (run it with a display)\n", stderr);
    return 2;
  }
  std::printf("OpenGL: %s\n",
              reinterpret_cast<const char*>(view.context()->functions()->glGetString(GL_RENDERER)));
  std::printf("%-28s %10s %8s %8s %9s %8s %8s %8s %7s\n", "file", "triangles", "run", "first",
              "copy at", "full", "moving", "drawn", "threads");
  for (const QString& input : arguments) {
    // The run writes its include beside the STL file: a copy keeps the input's directory
    // as it was.
    const QFileInfo file(dir.filePath(QFileInfo(input).fileName()));
    if (file.absoluteFilePath() != QFileInfo(input).absoluteFilePath() &&
        (file.exists() || !QFile::copy(input, file.absoluteFilePath()))) {
      std::fprintf(stderr, "%s: cannot copy into %s\n", qPrintable(input), qPrintable(dir.path()));
      continue;
    }
    SceneAt observer;
    observer.path = directory + "/scene.pov";
    tesslar::RunSettings settings;
    settings.keepTriangles = true;
    QElapsedTimer timer;
    timer.start();
    const tesslar::RunOutcome outcome =
        tesslar::ConversionRun(tesslar::RunEnvironment::System(), settings)
            .Execute(QFile::encodeName(file.absolutePath()).toStdString(),
                     {QFile::encodeName(file.fileName()).toStdString()}, observer);
    const double runMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (!outcome.triangles) {
      std::fprintf(stderr, "%s: not converted\n", qPrintable(input));
      continue;
    }
    timer.restart();
    tesslar::SceneOptions placement;
    placement.technical = technical;
    const tesslar::Extents extents = tesslar::ShownExtents(*outcome.triangles, {});
    for (const QChar axis : sectionAxes) {
      const std::size_t index = static_cast<std::size_t>(axis.unicode() - 'x');
      if (index < 3) placement.technical.sections.push_back({index, extents.Center()[index]});
    }
    view.ShowTriangles(outcome.triangles, placement);
    view.SetLook(look, outcome.scene);
    FrameMs(view);
    const double firstMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    view.WaitForCopies();
    const double coarseCopyMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const double fullMs = OrbitFrameMs(view, false);
    const double coarseMs = OrbitFrameMs(view, true);
    view.SetMoving(true);
    FrameMs(view);
    const std::size_t coarseTriangles = view.trianglesDrawn();
    const int used = view.drawingThreadsUsed();
    view.SetMoving(false);
    std::printf("%-28s %10zu %8.0f %8.1f %9.1f %8.1f %8.1f %8zu %7d\n", qPrintable(file.fileName()),
                outcome.triangles->TriangleCount(), runMs, firstMs, coarseCopyMs, fullMs, coarseMs,
                coarseTriangles, used);
    if (!shot.isEmpty()) {
      view.grabFramebuffer().save(shot);
      view.SetMoving(true);
      view.grabFramebuffer().save(shot + QStringLiteral(".moving.png"));
      view.SetMoving(false);
    }
  }
  return 0;
}
