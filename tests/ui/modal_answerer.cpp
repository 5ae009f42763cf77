#include "modal_answerer.h"

#include <QApplication>
#include <QWidget>

namespace tesslar::ui::testing {

ModalAnswerer::ModalAnswerer(Answer answer) : answer_(std::move(answer)) {
  connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Look);
  timer_.start(5);
}

void ModalAnswerer::Look() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) return;
  answer_(modal, answered_++);
}

}  // namespace tesslar::ui::testing
