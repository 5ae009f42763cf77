#pragma once
// Answers the modal dialogs and message boxes that a test's click opens: a timer runs
// inside their event loops and hands each one, as it shows up, to the test's answer.

#include <functional>

#include <QObject>
#include <QTimer>

class QFileDialog;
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

// Types path (absolute, or relative to the dialog's directory) into the file dialog's
// name field and accepts it as the user would, once the answer that calls it has
// returned: a question the dialog asks then is answered like any modal. (selectFile
// leaves the name field alone once it has the focus.)
void ChooseFile(QFileDialog* dialog, const QString& path);

}  // namespace tesslar::ui::testing
