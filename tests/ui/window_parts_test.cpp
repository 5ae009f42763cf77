// The main window's parts that work without a window: the volumes offered as drives,
// the save dialog's filter, the progress bar's range and the message box of both windows.

#include <cmath>
#include <string>
#include <vector>

#include <QMessageBox>
#include <QTest>

#include "modal_answerer.h"
#include "mounted_volumes.h"
#include "name_filters.h"
#include "progress_bar.h"
#include "qt_glue.h"
#include "window_place.h"

using Strings = std::vector<std::string>;
// QTest carries the table's cells as QVariant, so addColumn and QFETCH need
// std::vector<std::string> declared as a metatype under this alias.
Q_DECLARE_METATYPE(Strings)

namespace {

// One setter call on the bar. A row lists several, and the test applies them in that order, so a
// row can show what a later bound does to an earlier value.
struct BarStep {
  char bound;  // 'n' minimum, 'x' maximum, 'v' value
  float number;
};
using BarSteps = std::vector<BarStep>;

}  // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template, which has to
// happen at global scope and before the first addColumn<BarSteps>.
Q_DECLARE_METATYPE(BarSteps)

class WindowPartsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test pairs these slots by name: the one ending in _data fills the table, then its partner
  // runs once per row. Renaming one without the other leaves QFETCH without data.
  void placeBeside_data();
  void placeBeside();
  void storageMountPoints_data();
  void storageMountPoints();
  void volumeOf_data();
  void volumeOf();
  void qtNameFilters_data();
  void qtNameFilters();
  void progressBar_data();
  void progressBar();
  void messageBox_data();
  void messageBox();
};

// The preview, 1000 × 780 with its frame, at least 760 × 600, beside the main window of
// 470 × 490: on screens of 1600 × 1200 and 1280 × 1024, on a second screen, on one too
// small.
void WindowPartsTest::placeBeside_data() {
  QTest::addColumn<QRect>("main");
  QTest::addColumn<QRect>("screen");
  QTest::addColumn<QRect>("place");
  const QRect large(0, 0, 1600, 1200);
  const QRect small(0, 0, 1280, 1024);
  // The place starts 8 pixels beyond the main window's right edge: 0 + 470 + 8 = 478. With 1000 of
  // width it ends at 1478, inside 1600.
  QTest::newRow("1600, room to the right")
      << QRect(0, 0, 470, 490) << large << QRect(478, 0, 1000, 780);
  // Only 1280 - 478 = 802 pixels remain to the right. That is less than the wanted 1000 but not
  // below the minimum of 760, so the window is narrowed instead of moved.
  QTest::newRow("1280, the room to the right")
      << QRect(0, 0, 470, 490) << small << QRect(478, 0, 802, 780);
  // To the right 1280 - 878 = 402 pixels remain, to the left 400 - 8 = 392, both below 760. The
  // window keeps its full width, covers the main window and is pushed back to end at the screen's
  // edge: 1280 - 1000 = 280.
  QTest::newRow("1280, no room either side: over it")
      << QRect(400, 100, 470, 490) << small << QRect(280, 100, 1000, 780);
  // Nothing remains to the right of 1130 + 470 = 1600, so the left is taken: 1130 - 8 - 1000 =
  // 122. From y 700 the window would end at 1480, so it is raised to 1200 - 780 = 420.
  QTest::newRow("1600, at the right edge low down: to the left, raised")
      << QRect(1130, 700, 470, 490) << large << QRect(122, 420, 1000, 780);
  // The screen runs from x 1600 to 2880, so room must be counted from its own origin: 702 pixels
  // to the right, 92 to the left. Over the main window it ends at the edge, 2880 - 1000 = 1880.
  QTest::newRow("second screen") << QRect(1700, 50, 470, 490) << QRect(1600, 0, 1280, 1024)
                                 << QRect(1880, 50, 1000, 780);
  // The height gives way to the screen's 700, while the width still fits and is pushed to 1024 -
  // 1000 = 24.
  QTest::newRow("screen lower than the window")
      << QRect(0, 0, 470, 490) << QRect(0, 0, 1024, 700) << QRect(24, 0, 1000, 700);
  QTest::newRow("screen narrower than the window")
      << QRect(0, 0, 470, 490) << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600);
}

void WindowPartsTest::placeBeside() {
  QFETCH(QRect, main);
  QFETCH(QRect, screen);
  QFETCH(QRect, place);
  const QRect placed = tesslar::ui::PlaceBeside(main, screen, {1000, 780}, {760, 600});
  QCOMPARE(placed, place);
  // Holds for each row whatever the expected place says, so a wrong entry in the table is caught
  // as well.
  QVERIFY(screen.contains(placed));
}

void WindowPartsTest::storageMountPoints_data() {
  QTest::addColumn<QByteArray>("table");
  QTest::addColumn<Strings>("expected");

  // Kernel and memory file systems, the squashfs image and the gvfs mount drop out, while network
  // shares and sshfs stay, so being a fuse type alone does not exclude a row. /home is listed
  // twice but expected once, and the result is in ascending order, not the table's.
  QTest::newRow("desktop") << QByteArray(
                                  "sysfs /sys sysfs rw,nosuid 0 0\n"
                                  "proc /proc proc rw,nosuid 0 0\n"
                                  "udev /dev devtmpfs rw,nosuid 0 0\n"
                                  "devpts /dev/pts devpts rw 0 0\n"
                                  "tmpfs /run tmpfs rw 0 0\n"
                                  "/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n"
                                  "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                                  "systemd-1 /proc/sys/fs/binfmt_misc autofs rw 0 0\n"
                                  "/dev/nvme0n1p1 /boot/efi vfat rw 0 0\n"
                                  "/dev/nvme0n1p3 /home ext4 rw 0 0\n"
                                  "tmpfs /tmp tmpfs rw 0 0\n"
                                  "/dev/loop3 /snap/core22/864 squashfs ro 0 0\n"
                                  "tmpfs /run/user/1000 tmpfs rw 0 0\n"
                                  "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw 0 0\n"
                                  "/dev/sdb1 /media/anna/USB\\040STICK vfat rw 0 0\n"
                                  "/dev/sdc1 /run/media/anna/BACKUP exfat rw 0 0\n"
                                  "//nas/teile /mnt/nas cifs rw 0 0\n"
                                  "nas:/export/stl /mnt/nfs nfs4 rw 0 0\n"
                                  "anna@server:/srv /mnt/ssh fuse.sshfs rw 0 0\n"
                                  "/dev/nvme0n1p3 /home ext4 rw 0 0\n")
                           << Strings{
                                  "/",        "/boot/efi", "/home",    "/media/anna/USB STICK",
                                  "/mnt/nas", "/mnt/nfs",  "/mnt/ssh", "/run/media/anna/BACKUP"};
  QTest::newRow("container") << QByteArray(
                                    "overlay / overlay rw,relatime,lowerdir=/l 0 0\n"
                                    "proc /proc proc rw 0 0\n"
                                    "shm /dev/shm tmpfs rw 0 0\n"
                                    "/dev/vda1 /etc/hosts ext4 rw 0 0\n")
                             << Strings{"/", "/etc/hosts"};
  // The root is offered even when there is nothing to read.
  QTest::newRow("no table") << QByteArray() << Strings{"/"};
  // The table writes special characters as a backslash and three octal digits: \011 becomes a tab,
  // \134 a backslash. \08 is no such escape and stays as it stands.
  QTest::newRow("escapes") << QByteArray(
                                  "/dev/sdb1 /media/a\\011b\\134c vfat rw 0 0\n"
                                  "/dev/sdb2 /media/bad\\08 vfat rw 0 0\n")
                           << Strings{"/", "/media/a\tb\\c", "/media/bad\\08"};
}

void WindowPartsTest::storageMountPoints() {
  QFETCH(QByteArray, table);
  QFETCH(Strings, expected);
  QCOMPARE(tesslar::ui::StorageMountPoints(table.toStdString()), expected);
}

void WindowPartsTest::volumeOf_data() {
  QTest::addColumn<QByteArray>("path");
  QTest::addColumn<QByteArray>("expected");
  QTest::newRow("below a mount point") << QByteArray("/home/anna/stl") << QByteArray("/home");
  QTest::newRow("the mount point") << QByteArray("/home") << QByteArray("/home");
  // A mount point matches whole path components only; a bare prefix test would answer /home here.
  QTest::newRow("same start, other name") << QByteArray("/homework") << QByteArray("/");
  // /, /media and /media/anna/USB all lie above this path; the longest one wins.
  QTest::newRow("nested mounts") << QByteArray("/media/anna/USB/x")
                                 << QByteArray("/media/anna/USB");
  QTest::newRow("root") << QByteArray("/") << QByteArray("/");
  QTest::newRow("not absolute") << QByteArray("home") << QByteArray();
}

void WindowPartsTest::volumeOf() {
  QFETCH(QByteArray, path);
  QFETCH(QByteArray, expected);
  const Strings mountPoints{"/", "/home", "/media", "/media/anna/USB"};
  QCOMPARE(tesslar::ui::VolumeOf(path.toStdString(), mountPoints), expected.toStdString());
}

void WindowPartsTest::qtNameFilters_data() {
  QTest::addColumn<QByteArray>("filter");
  QTest::addColumn<QStringList>("expected");
  // The filter alternates label and pattern, split by bars. A label that already shows its pattern
  // does not get it a second time.
  QTest::newRow("the run's filter")
      << QByteArray("POV Scenes (*.pov)|*.pov") << QStringList{"POV Scenes (*.pov)"};
  // Qt separates patterns by spaces, so the semicolon is replaced when the patterns are appended
  // to the label.
  QTest::newRow("patterns added") << QByteArray("Text|*.txt;*.log")
                                  << QStringList{"Text (*.txt *.log)"};
  QTest::newRow("two entries") << QByteArray("POV (*.pov)|*.pov|Alle Dateien|*.*")
                               << QStringList{"POV (*.pov)", "Alle Dateien (*.*)"};
  QTest::newRow("no pattern") << QByteArray("Alle") << QStringList{"Alle (*)"};
}

void WindowPartsTest::qtNameFilters() {
  QFETCH(QByteArray, filter);
  QFETCH(QStringList, expected);
  QCOMPARE(tesslar::ui::QtNameFilters(filter.toStdString()), expected);
}

void WindowPartsTest::progressBar_data() {
  QTest::addColumn<BarSteps>("steps");
  QTest::addColumn<float>("min");
  QTest::addColumn<float>("max");
  QTest::addColumn<float>("value");
  QTest::addColumn<int>("barValue");
  constexpr int kFull = tesslar::ui::ProgressBar::kSteps;

  QTest::newRow("design time") << BarSteps{} << 0.0f << 100.0f << 0.0f << 0;
  QTest::newRow("a selection's range")
      << BarSteps{{'n', 0}, {'x', 354}, {'v', 177}} << 0.0f << 354.0f << 177.0f << kFull / 2;
  // 8e9 does not fit an int, so the bar cannot take the range itself: it shows the share of
  // kSteps, here 6e9 / 8e9 = 3/4.
  QTest::newRow("beyond the int range")
      << BarSteps{{'x', 8e9f}, {'v', 6e9f}} << 0.0f << 8e9f << 6e9f << kFull * 3 / 4;
  QTest::newRow("value above the maximum")
      << BarSteps{{'x', 354}, {'v', 356}} << 0.0f << 354.0f << 354.0f << kFull;
  QTest::newRow("value below the minimum") << BarSteps{{'v', -5}} << 0.0f << 100.0f << 0.0f << 0;
  // The last step would make the range 0 to 0. It is ignored, so maximum 354 and value 100 both
  // survive, and the position is rounded to the nearest step.
  QTest::newRow("empty range refused")
      << BarSteps{{'x', 354}, {'v', 100}, {'n', 0}, {'x', 0}} << 0.0f << 354.0f << 100.0f
      << static_cast<int>(std::lround(100.0 / 354 * kFull));
  QTest::newRow("minimum above the maximum refused")
      << BarSteps{{'n', 200}} << 0.0f << 100.0f << 0.0f << 0;
  // The value 80 is pulled down to the new maximum of 50, which fills the bar.
  QTest::newRow("smaller range clamps the value")
      << BarSteps{{'v', 80}, {'x', 50}} << 0.0f << 50.0f << 50.0f << kFull;
  // The value 10 is lifted to the new minimum of 20, which is the bar's empty end.
  QTest::newRow("raised minimum") << BarSteps{{'v', 10}, {'n', 20}} << 20.0f << 100.0f << 20.0f
                                  << 0;
}

void WindowPartsTest::progressBar() {
  QFETCH(BarSteps, steps);
  QFETCH(float, min);
  QFETCH(float, max);
  QFETCH(float, value);
  QFETCH(int, barValue);

  tesslar::ui::ProgressBar bar;
  for (const BarStep& step : steps) {
    if (step.bound == 'n') bar.SetMin(step.number);
    if (step.bound == 'x') bar.SetMax(step.number);
    if (step.bound == 'v') bar.SetValue(step.number);
  }
  QCOMPARE(bar.Min(), min);
  QCOMPARE(bar.Max(), max);
  QCOMPARE(bar.Value(), value);
  // Value() is the float in the caller's range, value() the integer position inherited from
  // QProgressBar.
  QCOMPARE(bar.value(), barValue);
  // Never the busy indicator, which QProgressBar shows for the range 0 to 0.
  QCOMPARE(bar.minimum(), 0);
  QCOMPARE(bar.maximum(), tesslar::ui::ProgressBar::kSteps);
}

void WindowPartsTest::messageBox_data() {
  QTest::addColumn<QMessageBox::Icon>("icon");
  QTest::addColumn<QByteArray>("text");

  // A file name may look like markup; it must be shown as it stands.
  QTest::newRow("information, name like markup")
      << QMessageBox::Information << QByteArray("Datei /tmp/<b>teil</b>.stl existiert nicht");
  QTest::newRow("warning, umlaut and entity")
      << QMessageBox::Warning << QByteArray("Verzeichnis /tmp/größe&amp;x fehlt");
  QTest::newRow("no icon") << QMessageBox::NoIcon
                           << QByteArray(
                                  "System-Informationen sind augenblicklich nicht verfügbar.");
}

void WindowPartsTest::messageBox() {
  QFETCH(QMessageBox::Icon, icon);
  QFETCH(QByteArray, text);

  // The defaults for buttons, format and modality differ from what is expected below, so the test
  // fails if no message box was ever seen.
  struct {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    Qt::WindowModality modality = Qt::NonModal;
  } seen;
  // Must exist before the box is shown, since it is what closes it. The properties are copied out
  // here because the box may be gone once the call returns.
  tesslar::ui::testing::ModalAnswerer answerer([&seen](QWidget* modal, int) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      seen = {box->windowTitle(),     box->text(),       box->icon(),
              box->standardButtons(), box->textFormat(), box->windowModality()};
    }
    // Closes other modal windows too, so an unexpected dialog ends in a failed comparison and not
    // in a hanging test.
    modal->close();
  });
  // The view points into text, which outlives the call.
  tesslar::ui::ShowMessageBox(
      nullptr, icon, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));

  QCOMPARE(answerer.Answered(), 1);
  QCOMPARE(seen.title, QStringLiteral("Tesslar"));
  QCOMPARE(seen.text, QString::fromUtf8(text));
  QCOMPARE(seen.icon, icon);
  QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(seen.format, Qt::PlainText);
  QCOMPARE(seen.modality, Qt::ApplicationModal);
}

// Supplies main() with the application object that the widgets need. The class is declared in a
// .cpp file, so its moc output has to be included after it.
QTEST_MAIN(WindowPartsTest)
#include "window_parts_test.moc"
