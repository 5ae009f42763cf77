/*
 * Runs POV-Ray as a child process and reports by signals. Start writes the scene and launches the
 * program in its directory, ReadOutput turns output into Progress, and Finish gathers exit status,
 * picture and error text for Ended. A non-null process_ marks the render going on; Stop and Finish
 * clear it first, so an end is told at most once.
 */
#include "povray_run.h"

#include <algorithm>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "qt_glue.h"
#include "tesslar/interrupt_cleanup.h"
#include "tesslar/preview.h"

namespace tesslar::ui {

PovRayRun::PovRayRun(QObject* parent) : QObject(parent) {}

PovRayRun::~PovRayRun() { Stop(); }

QString PovRayRun::Program() { return QStandardPaths::findExecutable(FromUtf8(kPovRayProgram)); }

QString PovRayRun::Start(const SceneRecord& record, const SceneOptions& options,
                         const PictureSettings& picture) {
  // Comes first, so that a scene that cannot be written leaves no earlier render running.
  Stop();
  try {
    scene_ = std::make_unique<PreviewScene>(record, options, picture.width, picture.height);
  } catch (const FileError& error) {
    return tr("Vorschau nicht möglich: ") + FromUtf8(error.Message());
  }
  QStringList arguments;
  for (const std::string& argument : PictureJob(*scene_, picture).arguments) {
    arguments << FromUtf8(argument);
  }
  output_.clear();
  unfinished_.clear();
  process_ = new QProcess(this);
  // readAll reads one channel only; merged, it also gives what POV-Ray writes to standard error.
  process_->setProcessChannelMode(QProcess::MergedChannels);
  process_->setWorkingDirectory(ShownPath(scene_->directory()));
  connect(process_, &QProcess::readyRead, this, &PovRayRun::ReadOutput);
  connect(process_, &QProcess::finished, this, &PovRayRun::Finish);
  // A process that fails to start never sends finished, so its end is told from here; a crash
  // sends both signals and is left to finished.
  connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) Finish();
  });
  // An interrupt waits from before the start until POV-Ray is known to it: one that
  // came in between would leave it running. A start that fails at once has already
  // ended the render when start returns.
  QProcess* const process = process_;
  auto interrupt = std::make_unique<InterruptEndsProcess>();
  process->start(Program(), arguments);
  // The object still exists even if Finish ran inside start, because deleteLater waits for the
  // event loop.
  interrupt->Started(process->processId());
  if (process_ == process) interrupt_ = std::move(interrupt);
  return {};
}

// Disconnects before the kill, since waitForFinished would otherwise emit finished and lead to
// Ended. The scene goes last, once POV-Ray has had up to three seconds to leave its directory.
bool PovRayRun::Stop() {
  if (process_ == nullptr) return false;
  QProcess* const process = process_;
  process_ = nullptr;
  process->disconnect(this);
  process->kill();
  process->waitForFinished(3000);
  interrupt_.reset();
  process->deleteLater();
  scene_.reset();
  return true;
}

void PovRayRun::ReadOutput() {
  const QByteArray chunk = process_->readAll();
  output_ += chunk;
  // Progress lines end in a CR or an LF; only the last complete one counts.
  unfinished_ += chunk;
  // With "a\rb\nc" in the buffer, end is 3: b is tried before a, and c waits for the next chunk.
  // Without a line end both searches give -1.
  const qsizetype end = std::max(unfinished_.lastIndexOf('\r'), unfinished_.lastIndexOf('\n'));
  if (end < 0) return;
  const QList<QByteArray> lines = unfinished_.left(end).split('\n');
  unfinished_.remove(0, end + 1);
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    const QList<QByteArray> parts = line->split('\r');
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
      if (const auto percent = RenderedPercent(part->toStdString())) {
        emit Progress(*percent);
        return;
      }
    }
  }
}

void PovRayRun::Finish() {
  QProcess* const process = process_;
  if (process == nullptr) return;
  process_ = nullptr;
  interrupt_.reset();
  process->disconnect(this);
  process->deleteLater();
  // Takes what arrived after the last readyRead, so that an error in the final lines is found too.
  output_ += process->readAll();

  const bool started = process->error() != QProcess::FailedToStart;
  // Ended by a signal, its exit code is the signal's number.
  PovRayEnd end{.signalled = process->exitStatus() == QProcess::CrashExit,
                .status = process->exitCode()};
  QImage picture;
  if (started && !end.signalled && end.status == 0) {
    picture.load(ShownPath(scene_->ImagePath()), "PNG");
  }
  // An exit status of 0 is not enough: a picture that is missing or does not load counts as none.
  // The load has to precede the reset below, which gives up the scene's directory.
  end.picture = !picture.isNull();
  scene_.reset();
  QString failure;
  if (end.Rendered()) {
    emit Ended(picture, failure);
    return;
  }
  // POV-Ray's own message says more than the exit status, so it is preferred.
  if (const std::string error = FirstPovRayError(output_.toStdString()); !error.empty()) {
    failure = tr("POV-Ray meldet: ") + FromUtf8(error);
  } else if (!started) {
    failure = tr("POV-Ray konnte nicht gestartet werden");
  } else {
    failure = FromUtf8(RenderEndText(end));
  }
  emit Ended(picture, failure);
}

}  // namespace tesslar::ui
