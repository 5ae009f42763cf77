// tesslar: starts the main window and runs the program on its events.

#include <QApplication>

#include "frm_haupt.h"
#include "tesslar/interrupt_cleanup.h"

int main(int argc, char** argv) {
  tesslar::InstallInterruptCleanup();
  QApplication application(argc, argv);
  frmHaupt window;
  window.show();
  return QApplication::exec();
}
