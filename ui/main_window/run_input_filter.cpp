/*
 * Swallows user input application-wide while a Run object lives. Run installs the filter on the
 * application object, where Qt shows it the events of the window thread's objects before they are
 * delivered, and sets dropping_; Pause clears that flag for its own lifetime. eventFilter reads
 * the flag and asks IsUserInput about each event.
 */
#include "run_input_filter.h"

#include <QCoreApplication>
#include <QEvent>

namespace tesslar::ui {

RunInputFilter::Run::Run(RunInputFilter& filter) : filter_(filter) {
  QCoreApplication::instance()->installEventFilter(&filter_);
  filter_.dropping_ = true;
}

RunInputFilter::Run::~Run() {
  filter_.dropping_ = false;
  QCoreApplication::instance()->removeEventFilter(&filter_);
}

// Call it while the Run still lives: the waiting events pass through eventFilter now, with
// dropping_ still set.
void RunInputFilter::Run::DiscardPendingInput() { QCoreApplication::processEvents(); }

RunInputFilter::Pause::Pause(RunInputFilter& filter)
    : filter_(filter), wasDropping_(filter.dropping_) {
  filter_.dropping_ = false;
}

// Puts back the earlier value rather than true, so a Pause inside another one, or outside a run,
// changes nothing lasting.
RunInputFilter::Pause::~Pause() { filter_.dropping_ = wasDropping_; }

bool RunInputFilter::IsUserInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
      return true;
    // A close request of the window manager; the program's own closing of tooltips
    // and popups goes on.
    case QEvent::Close:
      return event.spontaneous();
    default:
      return false;
  }
}

bool RunInputFilter::eventFilter(QObject* watched, QEvent* event) {
  if (dropping_ && IsUserInput(*event)) {
    // An ignored close event tells the window system that the window stays open.
    if (event->type() == QEvent::Close) event->ignore();
    // True ends the delivery here, so the watched object never sees the event.
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tesslar::ui
