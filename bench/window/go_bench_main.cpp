// tesslar-bench-go [--run-only [--no-picture-copies]] [--shot PNG] STL: one GO on STL as the user
// makes it, timed from the click to the 3D view's first picture, which it waits for until
// the GPU has finished it. The window starts in the file's directory with the file
// selected, the save dialog is answered with go_scene.pov there. Prints the milliseconds
// of the conversion (to the return of the click) and of the whole GO.
//
// --run-only: the same conversion without the window (the run's settings as the window
// sets them) and the triangles shown in a MeshView of the preview's size;
// --no-picture-copies then leaves out the mesh2 copies of large includes the window's
// pictures are rendered from, so that the run alone shows what they cost. --shot saves
// the view's first picture as PNG.
// Needs a display with OpenGL (xvfb-run works).

#include <cstdio>
#include <string>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "click_go.h"
#include "frm_haupt.h"
#include "mesh_view.h"
#include "tesslar/conversion_run.h"

namespace {

double Ms(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e6; }

// Lets the view draw what it was given and waits until the GPU has finished it.
void AwaitPicture(tesslar::ui::MeshView& view) {
  view.update();
  QApplication::processEvents();
  view.makeCurrent();
  view.context()->functions()->glFinish();
  view.doneCurrent();
}

struct SceneAt : tesslar::RunObserver {
  std::string path;
  std::string AskScenePath(const std::string&, const std::string&, const std::string&) override {
    return path;
  }
};

int RunOnly(const QFileInfo& stl, bool pictureCopies, const QString& shot) {
  tesslar::ui::MeshView view;
  view.resize(1280, 960);
  view.show();
  QApplication::processEvents();
  if (view.context() == nullptr || !view.context()->isValid()) {
    std::fputs("tesslar-bench-go: no OpenGL context (run it with a display)\n", stderr);
    return 2;
  }
  SceneAt observer;
  observer.path = QFile::encodeName(stl.absolutePath() + "/go_scene.pov").toStdString();
  tesslar::RunSettings settings;
  settings.collectExtents = true;
  settings.keepTriangles = true;
  settings.pictureIncludes = pictureCopies;
  QElapsedTimer clock;
  clock.start();
  const tesslar::RunOutcome outcome =
      tesslar::ConversionRun(tesslar::RunEnvironment::System(), settings)
          .Execute(QFile::encodeName(stl.absolutePath()).toStdString(),
                   {QFile::encodeName(stl.fileName()).toStdString()}, observer);
  const double runMs = Ms(clock);
  if (!outcome.triangles || outcome.triangles->TriangleCount() == 0) {
    std::fputs("tesslar-bench-go: nothing converted\n", stderr);
    return 1;
  }
  view.ShowTriangles(outcome.triangles, {});
  AwaitPicture(view);
  std::printf("run %.1f ms, to the first picture %.1f ms, %zu triangles\n", runMs, Ms(clock),
              outcome.triangles->TriangleCount());
  if (!shot.isEmpty()) view.grabFramebuffer().save(shot);
  return 0;
}

int WindowGo(const QFileInfo& stl, const QString& shot) {
  QDir::setCurrent(stl.absolutePath());
  const QString scene = stl.absolutePath() + "/go_scene.pov";
  QFile::remove(scene);
  frmHaupt window;
  window.show();
  auto* files = window.findChild<QListWidget*>(QStringLiteral("filIn"));
  const QList<QListWidgetItem*> named = files->findItems(stl.fileName(), Qt::MatchExactly);
  if (named.size() != 1) {
    std::fprintf(stderr, "tesslar-bench-go: %s is not in the window's list\n",
                 qPrintable(stl.fileName()));
    return 1;
  }
  named.front()->setSelected(true);
  QApplication::processEvents();

  QElapsedTimer clock;
  tesslar::bench::ClickGo(window, scene, clock);
  const double clickMs = Ms(clock);
  auto* view = window.findChild<tesslar::ui::MeshView*>();
  if (view == nullptr) {
    std::fputs("tesslar-bench-go: GO opened no view\n", stderr);
    return 1;
  }
  AwaitPicture(*view);
  std::printf("conversion %.1f ms, to the first picture %.1f ms\n", clickMs, Ms(clock));
  if (!shot.isEmpty()) view->grabFramebuffer().save(shot);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QStringList arguments = application.arguments().mid(1);
  bool runOnly = false;
  bool pictureCopies = true;
  QString shot;
  while (!arguments.isEmpty() && arguments.front().startsWith(QStringLiteral("--"))) {
    const QString option = arguments.takeFirst();
    if (option == QStringLiteral("--run-only")) {
      runOnly = true;
    } else if (option == QStringLiteral("--no-picture-copies")) {
      pictureCopies = false;
    } else if (option == QStringLiteral("--shot") && !arguments.isEmpty()) {
      shot = arguments.takeFirst();
    } else {
      arguments.clear();
    }
  }
  if (arguments.size() != 1 || (!pictureCopies && !runOnly)) {
    std::fputs("usage: tesslar-bench-go [--run-only [--no-picture-copies]] [--shot PNG] STL\n",
               stderr);
    return 2;
  }
  const QFileInfo stl(arguments.front());
  if (!stl.isFile()) {
    std::fprintf(stderr, "tesslar-bench-go: no file %s\n", qPrintable(stl.filePath()));
    return 2;
  }
  return runOnly ? RunOnly(stl, pictureCopies, shot) : WindowGo(stl, shot);
}
