// "System-Info..." on a desktop other than Windows, with PATH pointing at a directory of
// stand-in programs: which one is started and with what, and the message when none can be.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "about_box_finder.h"
#include "find_control.h"
#include "frm_about.h"

using tesslar::about::testing::CloseAboutBoxes;
using tesslar::about::testing::TheAboutBox;

namespace {

// What a stand-in program is on PATH.
enum Kind {
  kRecording,      // an executable script that records its name and arguments
  kNotExecutable,  // the same script without execute permission
  kUnstartable,    // executable, but its interpreter does not exist
};

struct SeenMessage {
  bool shown = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::Information;
  QMessageBox::StandardButtons buttons;
};

}  // namespace

Q_DECLARE_METATYPE(Kind)

class DesktopSysInfoTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void startsFirstProgramFound_data();
  void startsFirstProgramFound();
  void accessKeyStartsItToo();

 private:
  void AddProgram(const QString& name, Kind kind) const;
  QString ReadMarker() const;

  QTemporaryDir work_;
  int row_ = 0;
  // Each row has a directory of its own, so that a program started late by an earlier
  // row cannot write this row's marker.
  QString binDir_;
  QString marker_;
  QByteArray savedPath_;
};

void DesktopSysInfoTest::init() {
  QVERIFY(work_.isValid());
  const QString rowDir = work_.filePath(QString::number(++row_));
  binDir_ = rowDir + QStringLiteral("/bin");
  marker_ = rowDir + QStringLiteral("/started");
  QVERIFY(QDir().mkpath(binDir_));
  savedPath_ = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(binDir_));
  frmAbout::Open();
}

void DesktopSysInfoTest::cleanup() {
  CloseAboutBoxes();
  qputenv("PATH", savedPath_);
}

void DesktopSysInfoTest::AddProgram(const QString& name, Kind kind) const {
  QFile file(binDir_ + QLatin1Char('/') + name);
  QVERIFY(file.open(QIODevice::WriteOnly));
  const QByteArray interpreter = kind == kUnstartable ? "/nonexistent/interpreter" : "/bin/sh";
  // Shell words only: PATH holds nothing but the stand-ins.
  const QByteArray script =
      "#!" + interpreter + "\necho \"${0##*/}|$*\" > '" + QFile::encodeName(marker_) + "'\n";
  QCOMPARE(file.write(script), script.size());
  file.close();
  QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
  if (kind != kNotExecutable) {
    permissions |= QFile::ExeOwner;
  }
  QVERIFY(file.setPermissions(permissions));
}

QString DesktopSysInfoTest::ReadMarker() const {
  QFile marker(marker_);
  return marker.open(QIODevice::ReadOnly) ? QString::fromUtf8(marker.readAll()).trimmed()
                                          : QString();
}

void DesktopSysInfoTest::startsFirstProgramFound_data() {
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QList<Kind>>("kinds");
  QTest::addColumn<QString>("recorded");  // empty: the message instead

  const QString hardinfo2 = QStringLiteral("hardinfo2");
  const QString hardinfo = QStringLiteral("hardinfo");
  const QString kinfocenter = QStringLiteral("kinfocenter");
  const QString gnome = QStringLiteral("gnome-control-center");

  QTest::newRow("hardinfo2 comes first")
      << QStringList{gnome, kinfocenter, hardinfo, hardinfo2}
      << QList<Kind>{kRecording, kRecording, kRecording, kRecording}
      << QStringLiteral("hardinfo2|");
  QTest::newRow("then hardinfo") << QStringList{gnome, kinfocenter, hardinfo}
                                 << QList<Kind>{kRecording, kRecording, kRecording}
                                 << QStringLiteral("hardinfo|");
  QTest::newRow("then kinfocenter")
      << QStringList{gnome, kinfocenter} << QList<Kind>{kRecording, kRecording}
      << QStringLiteral("kinfocenter|");
  QTest::newRow("gnome-control-center opens its overview")
      << QStringList{gnome} << QList<Kind>{kRecording}
      << QStringLiteral("gnome-control-center|info-overview");
  QTest::newRow("a file without execute permission is passed over")
      << QStringList{hardinfo2, kinfocenter} << QList<Kind>{kNotExecutable, kRecording}
      << QStringLiteral("kinfocenter|");
  QTest::newRow("none on PATH: the message") << QStringList{} << QList<Kind>{} << QString();
  QTest::newRow("only a file without execute permission: the message")
      << QStringList{hardinfo} << QList<Kind>{kNotExecutable} << QString();
  QTest::newRow("start refused: the message")
      << QStringList{hardinfo2} << QList<Kind>{kUnstartable} << QString();
}

void DesktopSysInfoTest::startsFirstProgramFound() {
  QFETCH(QStringList, names);
  QFETCH(QList<Kind>, kinds);
  QFETCH(QString, recorded);

  for (qsizetype i = 0; i < names.size(); ++i) {
    AddProgram(names[i], kinds[i]);
  }
  frmAbout* box = TheAboutBox();
  QVERIFY(box != nullptr);

  // The message box is modal: look at it and close it from a timer while it runs.
  SeenMessage seen;
  QTimer watcher;
  connect(&watcher, &QTimer::timeout, this, [&seen] {
    auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (message == nullptr) {
      return;
    }
    seen = {true, message->windowTitle(), message->text(), message->icon(),
            message->standardButtons()};
    message->button(QMessageBox::Ok)->click();
  });
  watcher.start(10);
  QTest::mouseClick(tesslar::ui::testing::FindControl<QPushButton>(box, "cmdSysInfo"),
                    Qt::LeftButton);
  watcher.stop();

  if (recorded.isEmpty()) {
    QVERIFY2(seen.shown, "the message was shown");
    QCOMPARE(seen.title, QStringLiteral("Tesslar"));
    QCOMPARE(seen.text,
             QString::fromUtf8("System-Informationen sind augenblicklich nicht verf\xC3\xBCgbar."));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  } else {
    QVERIFY2(!seen.shown, "no message when the program started");
    // The program runs on its own; wait for what it writes.
    QTRY_COMPARE_WITH_TIMEOUT(ReadMarker(), recorded, 10000);
  }
  QCOMPARE(TheAboutBox(), box);
}

void DesktopSysInfoTest::accessKeyStartsItToo() {
  AddProgram(QStringLiteral("kinfocenter"), kRecording);
  frmAbout* box = TheAboutBox();
  QVERIFY(box != nullptr);
  QVERIFY(QTest::qWaitForWindowActive(box));

  QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
  QTRY_COMPARE_WITH_TIMEOUT(ReadMarker(), QStringLiteral("kinfocenter|"), 10000);
  QCOMPARE(TheAboutBox(), box);
}

QTEST_MAIN(DesktopSysInfoTest)
#include "desktop_sys_info_test.moc"
