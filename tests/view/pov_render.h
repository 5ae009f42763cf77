#pragma once
// POV-Ray's picture of a scene, for the view tests to compare the view's picture with.

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QString>

#include <string>

namespace tesslar::view_testing {

// POV-Ray's picture of the scene at path (its includes beside it), as large as size,
// without antialiasing; empty where POV-Ray fails.
inline QImage Render(const QString& povray, const std::string& path, QSize size) {
  const QFileInfo scene(QString::fromStdString(path));
  QProcess render;
  render.setWorkingDirectory(scene.absolutePath());
  render.start(povray, {QStringLiteral("+W%1").arg(size.width()),
                        QStringLiteral("+H%1").arg(size.height()), QStringLiteral("-D"),
                        QStringLiteral("-V"), QStringLiteral("-GA"), QStringLiteral("+FN"),
                        "+O" + scene.completeBaseName() + ".png", "+I" + scene.fileName()});
  if (!render.waitForFinished(300000) || render.exitCode() != 0) return {};
  return QImage(scene.absolutePath() + "/" + scene.completeBaseName() + ".png");
}

}  // namespace tesslar::view_testing
