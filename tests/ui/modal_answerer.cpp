/*
 * Polls for the active modal widget, since the click that opened it doesn't return until it
 * closes.
 */
#include "modal_answerer.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QWidget>

namespace tesslar::ui::testing {

ModalAnswerer::ModalAnswerer(Answer answer) : answer_(std::move(answer)) {
  connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Look);
  timer_.start(5);
}

void ModalAnswerer::Look() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) return;
  // The first modal gets 0; one still open at the next tick is handed over and counted again.
  answer_(modal, answered_++);
}

void ChooseFile(QFileDialog* dialog, const QString& path) {
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (name == nullptr) qFatal("the file dialog has no name field");
  name->setText(path);
  // accept() is protected in QFileDialog but public in QDialog; the virtual call still runs the
  // file dialog's own. As context, dialog cancels the call if destroyed first.
  QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
}

}  // namespace tesslar::ui::testing
