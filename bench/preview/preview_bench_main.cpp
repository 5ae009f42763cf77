// tesslar-bench-preview [FACETS [ROUNDS]]: converts a generated SolidWorks-style part of
// FACETS facets (default 20000) once, then ROUNDS times (default 5) renders its preview
// two ways on the offscreen platform: through the preview window, from ShowRun (the end
// of a run) to the picture shown, and through POV-Ray alone on the same temporary scene
// with the same arguments, started and waited for. Prints both times and the ratio of
// the medians: what the window adds to POV-Ray's own time.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "frm_vorschau.h"
#include "sw_stl_generator.h"
#include "tesslar/conversion_run.h"
#include "tesslar/preview.h"

namespace {

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const std::size_t middle = times.size() / 2;
  return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

struct SceneAt : tesslar::RunObserver {
  std::string path;
  std::string AskScenePath(const std::string&, const std::string&, const std::string&) override {
    return path;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const long facets = argc > 1 ? std::atol(argv[1]) : 20000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  const QString program = frmVorschau::PovRayProgram();
  if (facets <= 0 || rounds <= 0 || program.isEmpty()) {
    std::fputs("usage: tesslar-bench-preview [FACETS [ROUNDS]] (povray on PATH)\n", stderr);
    return 2;
  }

  QTemporaryDir dir;
  const std::string directory = QFile::encodeName(dir.path()).toStdString();
  if (!tesslar::bench::WriteSolidWorksStlFile(directory + "/part.stl", facets)) return 1;
  SceneAt observer;
  observer.path = directory + "/scene.pov";
  tesslar::RunSettings options;
  options.collectExtents = true;
  const tesslar::RunOutcome outcome =
      tesslar::ConversionRun(tesslar::RunEnvironment::System(), options)
          .Execute(directory, {"part.stl"}, observer);
  if (outcome.status != tesslar::RunOutcome::Status::Completed) return 1;

  std::vector<double> window;
  std::vector<double> alone;
  frmVorschau preview;
  for (int round = 0; round < rounds; ++round) {
    QSignalSpy ended(&preview, &frmVorschau::RenderEnded);
    QElapsedTimer timer;
    timer.start();
    preview.ShowRun(outcome.scene);
    if (!ended.wait(600000)) return 1;
    window.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);

    const tesslar::PreviewScene scene(outcome.scene, {}, tesslar::kDefaultPictureWidth,
                                      tesslar::kDefaultPictureHeight);
    QStringList arguments;
    for (const std::string& argument : scene.PovRayArguments()) {
      arguments << QString::fromStdString(argument);
    }
    QProcess povray;
    povray.setWorkingDirectory(QFile::decodeName(scene.directory().c_str()));
    povray.setProcessChannelMode(QProcess::MergedChannels);
    timer.restart();
    povray.start(program, arguments);
    if (!povray.waitForFinished(600000) || povray.exitCode() != 0) return 1;
    alone.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    std::printf("round %d: window %.3f s, POV-Ray alone %.3f s\n", round + 1, window.back(),
                alone.back());
  }
  std::printf("median: window %.3f s, POV-Ray alone %.3f s, window / alone %.3f\n", Median(window),
              Median(alone), Median(window) / Median(alone));
  return 0;
}
