// Where the preview opens after GO, on the screen the test runs on (it runs on screens
// of 1280 × 1024 and 1600 × 1200): wholly on the main window's screen, beside it where
// there is room, with its options and buttons on the screen; moved by the user, it stays
// there for the next run.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "engine_test_support.h"
#include "file_list.h"
#include "find_control.h"
#include "frm_haupt.h"
#include "frm_vorschau.h"
#include "modal_answerer.h"
#include "qt_files.h"

using tesslar::ui::testing::ChooseFile;
using tesslar::ui::testing::FindControl;
using tesslar::ui::testing::ModalAnswerer;
using tesslar::ui::testing::WriteFile;

// Drives the main window through two GO clicks and measures where the preview's frame lands. The
// surroundings come first: a povray script on PATH, a part in the folder that is current while the
// window is built, and an answerer that must exist before the click, since the save dialog is
// modal. The first run checks the preview as placed by the program, the second that a moved
// preview is left alone.
class PreviewPlaceTest : public QObject {
  Q_OBJECT

 private slots:
  void opensOnTheScreenBesideTheMainWindow();
};

void PreviewPlaceTest::opensOnTheScreenBesideTheMainWindow() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  QVERIFY(QDir(dir.path()).mkdir("bin"));
  // This povray fails at once, so a render that is started ends quickly and the test needs no
  // installed POV-Ray.
  QVERIFY(WriteFile(dir.path() + "/bin/povray", "#!/bin/sh\nexit 1\n"));
  // Without the execute permission a search of PATH would pass over the script.
  QVERIFY(QFile::setPermissions(dir.path() + "/bin/povray",
                                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(dir.path() + "/bin") + ":/usr/bin:/bin");
  QVERIFY(WriteFile(dir.path() + "/teil.stl",
                    QByteArray::fromStdString(tesslar::testing::StlText({"teil"}, 4))));
  // The folder is current just while the window is built; the list is then expected to hold
  // teil.stl.
  const QString previous = QDir::currentPath();
  QVERIFY(QDir::setCurrent(dir.path()));
  frmHaupt main;
  QDir::setCurrent(previous);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  auto* filIn = FindControl<tesslar::ui::FileList>(&main, "filIn");
  filIn->findItems("teil.stl", Qt::MatchExactly).value(0)->setSelected(true);
  ModalAnswerer answerer([&](QWidget* modal, int earlier) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    // The comma with void() keeps the lambda's return type void, as close() returns a bool.
    if (dialog == nullptr) return modal->close(), void();
    ChooseFile(dialog, dir.path() + (earlier == 0 ? "/scene.pov" : "/zweite.pov"));
  });
  auto* cmdGo = FindControl<QPushButton>(&main, "cmdGo");
  QTest::mouseClick(cmdGo, Qt::LeftButton);
  auto* preview = main.findChild<frmVorschau*>();
  QVERIFY(preview != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(preview));

  const QRect screen = main.screen()->availableGeometry();
  // The frame counts the title bar and borders, which geometry() would leave out.
  const QRect place = preview->frameGeometry();
  qInfo("screen %dx%d, main window %d,%d %dx%d, preview %d,%d %dx%d", screen.width(),
        screen.height(), main.frameGeometry().x(), main.frameGeometry().y(),
        main.frameGeometry().width(), main.frameGeometry().height(), place.x(), place.y(),
        place.width(), place.height());
  QVERIFY(screen.contains(place));
  // Both screens leave room beside the main window for the preview's smallest size.
  QVERIFY(!place.intersects(main.frameGeometry()));
  QVERIFY(preview->width() >= preview->minimumSizeHint().width());
  for (const char* part : {"grpAussehen", "grpSzene"}) {
    auto* shown = FindControl<QWidget>(preview, part);
    // A child's position is relative to its parent, so it is mapped to the screen first. On a
    // screen 1024 high from 0, a box at y 1010 and 25 high ends at 1034 and fails.
    QVERIFY(screen.contains(QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size())));
  }
  for (const char* button : {"cmdSaveScene", "cmdRender", "cmdSavePng", "cmdTakeCamera"}) {
    auto* shown = FindControl<QPushButton>(preview, button);
    QVERIFY2(screen.contains(QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size())), button);
  }
  if (qEnvironmentVariableIsSet("TESSLAR_SHOT")) {
    QTest::qWait(500);
    main.screen()->grabWindow(0).save(qEnvironmentVariable("TESSLAR_SHOT"));
  }

  // Where the user puts it, it stays.
  preview->move(screen.topLeft() + QPoint(40, 30));
  // A window manager may carry out the move later, hence the retries.
  QTRY_COMPARE(preview->frameGeometry().topLeft(), screen.topLeft() + QPoint(40, 30));
  QTest::mouseClick(cmdGo, Qt::LeftButton);
  // Two answers show that the second run did ask for its file; without it, an unmoved preview
  // would prove nothing.
  QCOMPARE(answerer.Answered(), 2);
  QCOMPARE(preview->frameGeometry().topLeft(), screen.topLeft() + QPoint(40, 30));
  qputenv("PATH", path);
}

QTEST_MAIN(PreviewPlaceTest)
#include "preview_place_test.moc"
