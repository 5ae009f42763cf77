#pragma once
// Answers the modal dialogs and message boxes that a test's click opens: a timer runs
// inside their event loops and hands each one, as it shows up, to the test's answer.

#include <functional>

#include <QObject>
#include <QTimer>

class QWidget;

namespace tesslar::ui::testing {

class ModalAnswerer : public QObject {
 public:
  // answer gets the modal widget and how many came before it; it must close it.
  using Answer = std::function<void(QWidget* modal, int earlier)>;
  explicit ModalAnswerer(Answer answer);

  int Answered() const { return answered_; }

 private:
  void Look();

  Answer answer_;
  QTimer timer_;
  int answered_ = 0;
};

}  // namespace tesslar::ui::testing
