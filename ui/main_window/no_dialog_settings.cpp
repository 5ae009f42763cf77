#include "no_dialog_settings.h"

#include <QSettings>

namespace tesslar::ui {

void KeepNoDialogSettings() {
  static const bool done = [] {
    // A directory that cannot exist and cannot be made: nothing is read or written.
    const QString nowhere = QStringLiteral("/proc/self/tesslar-keeps-no-settings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, nowhere);
    return true;
  }();
  (void)done;
}

}  // namespace tesslar::ui
