/*
 * Scans the application's top-level windows, picking out about boxes by type. Lookups count
 * visible ones, while closing also takes in hidden boxes, then runs their pending deletions.
 */
#include "about_box_finder.h"

#include <QApplication>
#include <QtTest>

#include "frm_about.h"

namespace tesslar::about::testing {

QList<frmAbout*> VisibleAboutBoxes() {
  QList<frmAbout*> boxes;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<frmAbout*>(window); box != nullptr && box->isVisible()) {
      boxes << box;
    }
  }
  return boxes;
}

frmAbout* TheAboutBox() {
  const QList<frmAbout*> boxes = VisibleAboutBoxes();
  if (boxes.size() != 1) {
    // qFail records the failure but does not leave the calling test, which must check for nullptr
    // itself.
    QTest::qFail(
        qPrintable(QStringLiteral("expected one open about box, found %1").arg(boxes.size())),
        __FILE__, __LINE__);
    return nullptr;
  }
  return boxes.front();
}

void CloseAboutBoxes() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<frmAbout*>(window)) {
      box->close();
    }
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace tesslar::about::testing
