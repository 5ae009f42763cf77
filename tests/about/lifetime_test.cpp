// How long the program lives beside the about box, with the real main window and the
// real event loop: the program ends when its last window closes, whichever that is, and
// at once on the exit button, about box or not.

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "about_box_finder.h"
#include "find_control.h"
#include "frm_about.h"
#include "frm_haupt.h"

using tesslar::about::testing::CloseAboutBoxes;
using tesslar::about::testing::TheAboutBox;
using tesslar::ui::testing::FindControl;

namespace {

// Long enough for a pending quit to be handled first; the test never waits this long
// unless the program is still running, as it should be.
constexpr int kStepMilliseconds = 100;
constexpr int kGiveUpMilliseconds = 15000;

QPushButton* Button(QWidget* window, const char* name) {
  return FindControl<QPushButton>(window, name);
}

}  // namespace

class LifetimeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanup();
  void programEndsWithItsLastWindow_data();
  void programEndsWithItsLastWindow();
  void exitButtonEndsProgramWithTheBoxOpen();
};

void LifetimeTest::initTestCase() { QApplication::setQuitOnLastWindowClosed(true); }

void LifetimeTest::cleanup() { CloseAboutBoxes(); }

void LifetimeTest::programEndsWithItsLastWindow_data() {
  QTest::addColumn<bool>("mainWindowFirst");

  QTest::newRow("main window closed first, then the about box") << true;
  QTest::newRow("about box closed first, then the main window") << false;
}

void LifetimeTest::programEndsWithItsLastWindow() {
  QFETCH(bool, mainWindowFirst);

  frmHaupt window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTest::mouseClick(Button(&window, "cmdInfo"), Qt::LeftButton);
  QPointer<frmAbout> box = TheAboutBox();
  QVERIFY(box != nullptr);

  const auto closeMainWindow = [&window] { window.close(); };
  const auto closeBox = [&box] { QTest::mouseClick(Button(box, "cmdOK"), Qt::LeftButton); };
  QStringList events;
  QTimer::singleShot(0, this, [&] {
    mainWindowFirst ? closeMainWindow() : closeBox();
    events << QStringLiteral("first closed");
    QTimer::singleShot(kStepMilliseconds, this, [&] {
      events << QStringLiteral("still running");
      mainWindowFirst ? closeBox() : closeMainWindow();
      events << QStringLiteral("second closed");
    });
  });
  QTimer::singleShot(kGiveUpMilliseconds, this, [&events] {
    events << QStringLiteral("gave up");
    QApplication::quit();
  });
  QApplication::exec();
  events << QStringLiteral("exec returned");

  QCOMPARE(events, (QStringList{QStringLiteral("first closed"), QStringLiteral("still running"),
                                QStringLiteral("second closed"), QStringLiteral("exec returned")}));
}

void LifetimeTest::exitButtonEndsProgramWithTheBoxOpen() {
  frmHaupt window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTest::mouseClick(Button(&window, "cmdInfo"), Qt::LeftButton);
  QVERIFY(TheAboutBox() != nullptr);

  QStringList events;
  QTimer::singleShot(0, this, [&] {
    QTest::mouseClick(Button(&window, "cmdExit"), Qt::LeftButton);
    events << QStringLiteral("exit clicked");
    QTimer::singleShot(kStepMilliseconds, this,
                       [&events] { events << QStringLiteral("still running"); });
  });
  QTimer::singleShot(kGiveUpMilliseconds, this, [&events] {
    events << QStringLiteral("gave up");
    QApplication::quit();
  });
  QApplication::exec();
  events << QStringLiteral("exec returned");

  QCOMPARE(events, (QStringList{QStringLiteral("exit clicked"), QStringLiteral("exec returned")}));
  // Nothing was closed: the program ended with both windows on the screen.
  QVERIFY(window.isVisible());
  QVERIFY(TheAboutBox() != nullptr);
}

QTEST_MAIN(LifetimeTest)
#include "lifetime_test.moc"
