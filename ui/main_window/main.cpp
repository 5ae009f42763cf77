// tesslar: starts the main window and runs the program on its events.

#include <QApplication>

#include "frm_haupt.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  frmHaupt window;
  window.show();
  return QApplication::exec();
}
