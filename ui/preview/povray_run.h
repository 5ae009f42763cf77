#pragma once
// PovRayRun: one render of the preview window by POV-Ray in the background: the preview
// scene written to a temporary directory of its own, POV-Ray started there, its progress
// lines read, and the end told with the picture or the text that says why there is none.
// Stopped, or destroyed, it ends POV-Ray and removes the directory.

#include <memory>

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include "tesslar/render_job.h"
#include "tesslar/scene_options.h"
#include "tesslar/scene_record.h"

class QProcess;

namespace tesslar {
class InterruptEndsProcess;
class PreviewScene;
}  // namespace tesslar

namespace tesslar::ui {

class PovRayRun : public QObject {
  Q_OBJECT

 public:
  explicit PovRayRun(QObject* parent = nullptr);
  ~PovRayRun() override;

  // POV-Ray's program on PATH, or an empty text where it is missing.
  static QString Program();

  // Stops the render going on and starts one of record with options and picture. An
  // empty text when POV-Ray was started (or failed to start, which Ended tells), else
  // why there is no render: the preview scene could not be written.
  QString Start(const SceneRecord& record, const SceneOptions& options,
                const PictureSettings& picture);
  // Ends POV-Ray and removes its directory; Ended is not told. Whether one was running.
  bool Stop();
  bool running() const { return process_ != nullptr; }

 signals:
  // The share rendered, from POV-Ray's progress lines.
  void Progress(int percent);
  // The render ended: with its picture, or with a null one and the text for the user.
  void Ended(const QImage& picture, const QString& failure);

 private:
  void ReadOutput();
  void Finish();

  std::unique_ptr<PreviewScene> scene_;
  QProcess* process_ = nullptr;
  std::unique_ptr<InterruptEndsProcess> interrupt_;  // POV-Ray, for an interrupt
  QByteArray output_;                                // all POV-Ray wrote, for its first error
  QByteArray unfinished_;                            // the last, unfinished line of it
};

}  // namespace tesslar::ui
