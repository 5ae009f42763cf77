#pragma once
// Drops the user's input to every window of the program while a conversion run holds
// the window thread, so that nothing typed or clicked meanwhile is acted on, neither
// during the run nor replayed after it; painting and window-manager traffic go on.

#include <QObject>

namespace tesslar::ui {

class RunInputFilter : public QObject {
 public:
  explicit RunInputFilter(QObject* parent = nullptr) : QObject(parent) {}

  // Installed on the application for the length of one run.
  class Run {
   public:
    explicit Run(RunInputFilter& filter);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Handles every event still waiting, so that input made during the run is dropped
    // before the event loop takes over again.
    void DiscardPendingInput();

   private:
    RunInputFilter& filter_;
  };

  // Lets input through while a dialog or message box of the run waits for the user;
  // the dialog's modality keeps it away from the other windows.
  class Pause {
   public:
    explicit Pause(RunInputFilter& filter);
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;

   private:
    RunInputFilter& filter_;
    bool wasDropping_;
  };

  static bool IsUserInput(const QEvent& event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool dropping_ = false;
};

}  // namespace tesslar::ui
