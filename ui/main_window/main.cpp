// tesslar: starts the main window and runs the program on its events.

#include <QApplication>

#include "frm_haupt.h"
#include "qt_glue.h"
#include "tesslar/interrupt_cleanup.h"

int main(int argc, char** argv) {
  tesslar::InstallInterruptCleanup();
  QApplication application(argc, argv);
  // Without the translation Qt's dialogs speak English; the program works all the same.
  tesslar::ui::InstallQtGermanTexts();
  frmHaupt window;
  window.show();
  return QApplication::exec();
}
