// tesslar-bench-window [MEGABYTES [ROUNDS]]: generates a SolidWorks-style ASCII STL
// file of at least MEGABYTES (default 100) and 400,000 facets, converts it ROUNDS times
// (default 3) through tesslar-convert and through the real main window on the offscreen
// platform, and prints the times and the ratios of the best and the median ones. The
// window's time runs from the moment its save dialog is answered to the return of the
// GO click; tesslar-convert's includes the start of its process.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include "click_go.h"
#include "frm_haupt.h"
#include "sw_stl_generator.h"

namespace {

constexpr std::int64_t kMinimumFacets = 400'000;

double Seconds(qint64 nanoseconds) { return static_cast<double>(nanoseconds) / 1e9; }

double Best(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const std::size_t middle = times.size() / 2;
  return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

// The file without its head of five lines (the date line among them).
QByteArray BodyOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  for (int i = 0; i < 5; ++i) file.readLine();
  return file.readAll();
}

// Seconds that tesslar-convert takes for the file, process start included.
double HeadlessRun(const QString& directory, const QString& stl) {
  QProcess converter;
  converter.setWorkingDirectory(directory);
  QElapsedTimer clock;
  clock.start();
  converter.start(QStringLiteral(TESSLAR_CONVERT),
                  {QStringLiteral("-q"), QStringLiteral("-o"), directory + "/cli_scene.pov", stl});
  if (!converter.waitForFinished(-1) || converter.exitCode() != 0) {
    std::fprintf(stderr, "tesslar-convert failed: %s\n",
                 converter.readAllStandardError().constData());
    std::exit(1);
  }
  return Seconds(clock.nsecsElapsed());
}

// Seconds of the window's run: from the answered save dialog to the end of the click.
double WindowRun(frmHaupt& window, const QString& directory) {
  // A scene from the round before would make the dialog ask before replacing it.
  const QString scene = directory + "/window_scene.pov";
  QFile::remove(scene);
  QElapsedTimer clock;
  tesslar::bench::ClickGo(window, scene, clock);
  return Seconds(clock.nsecsElapsed());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 100;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

  QTemporaryDir scratch;
  if (!scratch.isValid()) {
    std::fprintf(stderr, "no scratch directory\n");
    return 1;
  }
  const QString directory = QFileInfo(scratch.path()).canonicalFilePath();
  const QString stl = directory + "/bench.stl";
  const std::int64_t facets =
      std::max(kMinimumFacets, tesslar::bench::FacetsForSize(megabytes * 1000 * 1000));
  if (!tesslar::bench::WriteSolidWorksStlFile(QFile::encodeName(stl).toStdString(), facets)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(stl));
    return 1;
  }
  std::printf("input: %lld facets, %lld bytes\n", static_cast<long long>(facets),
              static_cast<long long>(QFileInfo(stl).size()));

  // The window starts in the process's current directory, as when started there.
  QDir::setCurrent(directory);
  frmHaupt window;
  window.show();
  window.findChild<QListWidget*>(QStringLiteral("filIn"))->selectAll();

  // Each run writes the include file anew: replacing one left by the run before would
  // add the removal of a large file to one of them only.
  const QString include = directory + "/bench.inc";
  std::vector<double> headless, windowed;
  for (int round = 0; round < rounds; ++round) {
    QFile::remove(include);
    headless.push_back(HeadlessRun(directory, stl));
    const QByteArray headlessInclude = BodyOf(include);
    QFile::remove(include);
    windowed.push_back(WindowRun(window, directory));
    if (BodyOf(include) != headlessInclude || headlessInclude.isEmpty()) {
      std::fprintf(stderr, "the window wrote another include file than tesslar-convert\n");
      return 1;
    }
    std::printf("round %d: tesslar-convert %.3f s, window %.3f s\n", round + 1, headless.back(),
                windowed.back());
  }
  std::printf("best: tesslar-convert %.3f s, window %.3f s, ratio %.3f (target <= 1.2)\n",
              Best(headless), Best(windowed), Best(windowed) / Best(headless));
  std::printf("median: tesslar-convert %.3f s, window %.3f s, ratio %.3f\n", Median(headless),
              Median(windowed), Median(windowed) / Median(headless));
  return 0;
}
