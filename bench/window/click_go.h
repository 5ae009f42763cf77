#pragma once
// Clicks the main window's GO and answers its dialog with the scene's path, for the
// window benchmarks: clock starts as the dialog is accepted, so it times the run alone.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace tesslar::bench {

inline void ClickGo(QWidget& window, const QString& scene, QElapsedTimer& clock) {
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    answer.stop();
    dialog->selectFile(scene);
    clock.start();
    static_cast<QDialog*>(dialog)->accept();
  });
  answer.start(1);
  window.findChild<QPushButton*>(QStringLiteral("cmdGo"))->click();
}

}  // namespace tesslar::bench
