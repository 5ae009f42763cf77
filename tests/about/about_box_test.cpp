// The about box as the user sees it: texts, window, places and looks of its controls,
// keyboard, closing, and that there is only ever one box.

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include "about_box_finder.h"
#include "about_texts.h"
#include "find_control.h"
#include "frm_about.h"
#include "tesslar/build_info.h"

using namespace tesslar;
using tesslar::about::testing::CloseAboutBoxes;
using tesslar::about::testing::TheAboutBox;
using tesslar::about::testing::VisibleAboutBoxes;
using tesslar::ui::testing::FindControl;

namespace {

// A string_view carries no terminating zero that could be relied on, so the length goes along; the
// cast turns the unsigned size into Qt's signed one.
QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Sets every text the box loads to something else, to see later whether it was loaded again.
void OverwriteTexts(QWidget* box) {
  // The window title and the four labels here are the same five texts that VerifyLoadedTexts
  // compares. Keep the two in step: a loaded text missing here would look the same whether or not
  // the box loaded again.
  box->setWindowTitle(QStringLiteral("changed"));
  for (const char* name : {"lblTitle", "lblVersion", "lblDescription", "lblDisclaimer"}) {
    FindControl<QLabel>(box, name)->setText(QStringLiteral("changed"));
  }
}

// A failing QCOMPARE returns from this helper only. The test is marked as failed, but its caller
// runs on after the call.
void VerifyLoadedTexts(QWidget* box) {
  QCOMPARE(box->windowTitle(), QStringLiteral("Tesslar-Info"));
  QCOMPARE(FindControl<QLabel>(box, "lblTitle")->text(), QStringLiteral("Tesslar"));
  // Built from the three numbers, it must agree with the version text of the build.
  QCOMPARE(FindControl<QLabel>(box, "lblVersion")->text(),
           QStringLiteral("Version ") + Text(build::kVersion));
  // The two escaped bytes are the UTF-8 form of one umlaut, so the expected text does not depend
  // on the encoding the compiler assumes for the source. The r after them is no hex digit and
  // therefore ends the second escape.
  QCOMPARE(FindControl<QLabel>(box, "lblDescription")->text(),
           QString::fromUtf8(
               "Tesslar wandelt aus Solidworks abgespeicherte STL-Files (im ASCII Format) in "
               "Include-Files f\xC3\xBCr POV-RAY um."));
  QCOMPARE(FindControl<QLabel>(box, "lblDisclaimer")->text(),
           QStringLiteral("Anregungen und Infos bitte an ") + Text(build::kContactAddress));
}

// For tests that send keys or look at the focus: QApplication::focusWidget() is null while no
// window of the application is active. A box that stays inactive only gives a warning here, and
// the caller's own checks decide. The result is nullptr when there is not exactly one visible box,
// so callers check it first.
frmAbout* OpenAndActivate() {
  frmAbout::Open();
  frmAbout* box = TheAboutBox();
  if (box != nullptr && !QTest::qWaitForWindowActive(box)) {
    qWarning("about box did not become active");
  }
  return box;
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data fills
// the table for the slot of the same name, which then runs once per row, and cleanup follows every
// run. Tests find their box by looking for the single visible one, so none may leave a box behind
// for the next.
class AboutBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup();

  void versionLine_data();
  void versionLine();
  void setsTextsOnLoad();
  void windowIsFixedOwnerlessToolWindowAtItsPlace();
  void controlsSitAtTheirPlaces_data();
  void controlsSitAtTheirPlaces();
  void labelsWrapLeftAlignedInTheirColours();
  void pictureShowsTheIconInASunkenBorder();
  void separatorIsAnEtchedGroove_data();
  void separatorIsAnEtchedGroove();
  void buttonsCaptionsFocusAndTabOrder();
  void closesAndUnloads_data();
  void closesAndUnloads();
  void secondOpenRaisesTheOpenBoxWithoutLoading();
  void openAfterCloseLoadsAnew_data();
  void openAfterCloseLoadsAnew();
};

// Runs after a failed test too, where a QVERIFY has returned early with the box still open.
void AboutBoxTest::cleanup() { CloseAboutBoxes(); }

void AboutBoxTest::versionLine_data() {
  QTest::addColumn<int>("major");
  QTest::addColumn<int>("minor");
  QTest::addColumn<int>("revision");
  QTest::addColumn<QString>("line");

  // The numbers are literals and do not follow the build; the comparison with build::kVersion is
  // made in VerifyLoadedTexts.
  QTest::newRow("this build") << 1 << 1 << 0 << QStringLiteral("Version 1.1.0");
  QTest::newRow("several digits, no leading zeros")
      << 10 << 0 << 205 << QStringLiteral("Version 10.0.205");
}

void AboutBoxTest::versionLine() {
  QFETCH(int, major);
  QFETCH(int, minor);
  QFETCH(int, revision);
  QFETCH(QString, line);
  QCOMPARE(QString::fromStdString(about::VersionLine(major, minor, revision)), line);
}

void AboutBoxTest::setsTextsOnLoad() {
  frmAbout::Open();
  frmAbout* box = TheAboutBox();
  QVERIFY(box != nullptr);
  VerifyLoadedTexts(box);
}

void AboutBoxTest::windowIsFixedOwnerlessToolWindowAtItsPlace() {
  frmAbout::Open();
  frmAbout* box = TheAboutBox();
  QVERIFY(box != nullptr);

  QCOMPARE(box->geometry(), QRect(156, 129, 382, 237));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  QCOMPARE(box->minimumSize(), QSize(382, 237));
  QCOMPARE(box->maximumSize(), QSize(382, 237));
  QCOMPARE(box->parentWidget(), nullptr);
  QCOMPARE(box->windowModality(), Qt::NonModal);
  // A tool window gets no task-bar entry.
  QCOMPARE(box->windowType(), Qt::Tool);
  const Qt::WindowFlags flags = box->windowFlags();
  QVERIFY(flags.testFlag(Qt::WindowTitleHint));
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
}

// Rectangles are relative to the box. Both buttons end at the same right edge: 283 + 84 = 367 and
// 284 + 83 = 367.
void AboutBoxTest::controlsSitAtTheirPlaces_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("geometry");

  QTest::newRow("picIcon") << "picIcon" << QRect(16, 16, 36, 36);
  QTest::newRow("lblTitle") << "lblTitle" << QRect(70, 16, 259, 32);
  QTest::newRow("lblVersion") << "lblVersion" << QRect(70, 52, 259, 15);
  QTest::newRow("lblDescription") << "lblDescription" << QRect(70, 75, 259, 78);
  QTest::newRow("lblDisclaimer") << "lblDisclaimer" << QRect(17, 175, 258, 55);
  QTest::newRow("cmdOK") << "cmdOK" << QRect(283, 175, 84, 23);
  QTest::newRow("cmdSysInfo") << "cmdSysInfo" << QRect(284, 205, 83, 23);
}

void AboutBoxTest::controlsSitAtTheirPlaces() {
  QFETCH(QString, name);
  QFETCH(QRect, geometry);

  frmAbout::Open();
  frmAbout* box = TheAboutBox();
  QVERIFY(box != nullptr);
  auto* control = box->findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  // geometry() is relative to the parent widget, so the expected rectangles hold only for direct
  // children of the box.
  QCOMPARE(control->parentWidget(), box);
  QCOMPARE(control->geometry(), geometry);
  QVERIFY(control->isVisible());
  QVERIFY2(!control->testAttribute(Qt::WA_SetFont), "no control sets a font of its own");
}

void AboutBoxTest::labelsWrapLeftAlignedInTheirColours() {
  frmAbout::Open();
  frmAbout* box = TheAboutBox();
  QVERIFY(box != nullptr);

  // Read from the box's palette, as this colour depends on the style and cannot be a literal like
  // the black of the others.
  const QColor buttonText = box->palette().color(QPalette::ButtonText);
  const std::pair<const char*, QColor> labels[] = {
      {"lblTitle", QColor(Qt::black)},
      {"lblVersion", buttonText},
      {"lblDescription", QColor(Qt::black)},
      {"lblDisclaimer", QColor(Qt::black)},
  };
  for (const auto& [name, colour] : labels) {
    auto* label = FindControl<QLabel>(box, name);
    QVERIFY(label != nullptr);
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    QVERIFY(label->wordWrap());
    QVERIFY(label->alignment().testFlag(Qt::AlignLeft));
  }
}

void AboutBoxTest::pictureShowsTheIconInASunkenBorder() {
  frmAbout::Open();
  frmAbout* box = TheAboutBox();
  QVERIFY(box != nullptr);
  auto* picIcon = FindControl<QLabel>(box, "picIcon");
  QVERIFY(picIcon != nullptr);

  QCOMPARE(picIcon->frameShadow(), QFrame::Sunken);
  // Two pixels on each side make the label 36 wide around the 32 pixel icon: 2 + 32 + 2.
  QCOMPARE(picIcon->frameWidth(), 2);
  QCOMPARE(picIcon->focusPolicy(), Qt::NoFocus);

  // The resource must have come along with the library: the icon is a real 32 x 32 image,
  // and the box shows it pixel for pixel inside the border.
  const QImage icon =
      QImage(QStringLiteral(":/icons/tesslar.png")).convertToFormat(QImage::Format_RGB32);
  QCOMPARE(icon.size(), QSize(32, 32));
  // grab() renders the label with its frame. Both images are brought to the same pixel format so
  // that the comparison below looks at colours alone.
  const QImage shown = picIcon->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(shown.size(), QSize(36, 36));
  QCOMPARE(shown.copy(2, 2, 32, 32), icon);
  // Sunken: the border is darker at the top left than at the bottom right.
  QVERIFY(qGray(shown.pixel(0, 0)) < qGray(shown.pixel(35, 35)));
  // The border is two pixels wide, so its inner ring is checked as well as the outer one.
  QVERIFY(qGray(shown.pixel(1, 1)) < qGray(shown.pixel(34, 34)));
}

// The groove is one grey row at y = 163 from x = 6 to 377, and two white rows at 164 and 165 from
// x = 7 to 377. Rows probe the ends of the lines and the pixels just outside them, so a shift by
// one pixel shows up.
void AboutBoxTest::separatorIsAnEtchedGroove_data() {
  QTest::addColumn<QPoint>("point");
  QTest::addColumn<QString>("expected");  // "grey", "white" or "background"

  QTest::newRow("grey line starts at 6") << QPoint(6, 163) << "grey";
  QTest::newRow("grey line in the middle") << QPoint(190, 163) << "grey";
  QTest::newRow("grey line ends at 377") << QPoint(377, 163) << "grey";
  QTest::newRow("nothing left of the grey line") << QPoint(5, 163) << "background";
  QTest::newRow("nothing right of the grey line") << QPoint(378, 163) << "background";
  QTest::newRow("nothing above the groove") << QPoint(190, 162) << "background";
  QTest::newRow("white line starts at 7") << QPoint(7, 164) << "white";
  QTest::newRow("white line is two pixels high") << QPoint(7, 165) << "white";
  QTest::newRow("white line ends at 377") << QPoint(377, 165) << "white";
  QTest::newRow("white line leaves 6 free") << QPoint(6, 164) << "background";
  QTest::newRow("nothing right of the white line") << QPoint(378, 164) << "background";
  QTest::newRow("nothing below the groove") << QPoint(190, 166) << "background";
}

void AboutBoxTest::separatorIsAnEtchedGroove() {
  QFETCH(QPoint, point);
  QFETCH(QString, expected);

  frmAbout::Open();
  frmAbout* box = TheAboutBox();
  QVERIFY(box != nullptr);
  const QImage image = box->grab().toImage();
  const QColor background = box->palette().color(QPalette::Window);
  // With a white or mid-grey background, a line that runs too far would still pass the
  // "background" rows.
  QVERIFY2(background != QColor(Qt::white) && background != QColor(128, 128, 128),
           "the window background tells the lines apart");

  const QColor colour = image.pixelColor(point);
  if (expected == QLatin1String("grey")) {
    QCOMPARE(colour, QColor(128, 128, 128));
  } else if (expected == QLatin1String("white")) {
    QCOMPARE(colour, QColor(Qt::white));
  } else {
    QCOMPARE(colour, background);
  }
}

void AboutBoxTest::buttonsCaptionsFocusAndTabOrder() {
  frmAbout* box = OpenAndActivate();
  QVERIFY(box != nullptr);
  auto* cmdOK = FindControl<QPushButton>(box, "cmdOK");
  auto* cmdSysInfo = FindControl<QPushButton>(box, "cmdSysInfo");
  QVERIFY(cmdOK != nullptr && cmdSysInfo != nullptr);

  QCOMPARE(cmdOK->text(), QStringLiteral("&OK"));
  QCOMPARE(cmdSysInfo->text(), QStringLiteral("&System-Info..."));
  QVERIFY(cmdOK->isDefault());
  QVERIFY(!cmdSysInfo->isDefault());

  // Each key goes to whichever widget has the focus at that moment, so the steps build on one
  // another. Two tabs lead back to OK, and a back tab from there reaches System-Info: the ring
  // holds just these two buttons.
  QCOMPARE(QApplication::focusWidget(), cmdOK);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), cmdSysInfo);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), cmdOK);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QCOMPARE(QApplication::focusWidget(), cmdSysInfo);
}

void AboutBoxTest::closesAndUnloads_data() {
  QTest::addColumn<QString>("how");

  QTest::newRow("click on OK") << "click";
  QTest::newRow("Enter") << "enter";
  QTest::newRow("Escape") << "escape";
  QTest::newRow("Alt+O") << "alt+o";
  QTest::newRow("close box of the title bar") << "close";
}

void AboutBoxTest::closesAndUnloads() {
  QFETCH(QString, how);

  // QPointer turns null when the box is destroyed, which lets the last check see the deletion
  // without touching a dead object.
  QPointer<frmAbout> box = OpenAndActivate();
  QVERIFY(box != nullptr);
  auto* cmdOK = FindControl<QPushButton>(box, "cmdOK");
  if (how == QLatin1String("click")) {
    QTest::mouseClick(cmdOK, Qt::LeftButton);
  } else if (how == QLatin1String("enter")) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  } else if (how == QLatin1String("escape")) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  } else if (how == QLatin1String("alt+o")) {
    // Sent to the box and not to the button, since the access key from "&OK" has to work wherever
    // the focus is.
    QTest::keyClick(box.data(), Qt::Key_O, Qt::AltModifier);
  } else {
    // What the window system sends for a click on the close box.
    QCloseEvent event;
    // Goes to the QWindow behind the box, so the close takes the window system's path instead of a
    // direct call of close().
    QApplication::sendEvent(box->windowHandle(), &event);
  }

  // An access key presses its button with a short delay, as a click would look.
  QTRY_VERIFY(VisibleAboutBoxes().isEmpty());
  // The box is hidden first and deleted by a posted event; this delivers such events at once,
  // without waiting for the event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY2(box.isNull(), "closing unloads the box");
}

void AboutBoxTest::secondOpenRaisesTheOpenBoxWithoutLoading() {
  frmAbout* box = OpenAndActivate();
  QVERIFY(box != nullptr);
  OverwriteTexts(box);

  // Takes the activation away from the box. Without it the box would still be active, and the
  // check after the second Open would prove nothing.
  QWidget other;
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));

  frmAbout::Open();
  // The same pointer as the only entry: the second Open neither added a box nor replaced the
  // first.
  QCOMPARE(VisibleAboutBoxes(), QList<frmAbout*>{box});
  // Activation arrives through the window system some time after Open returns, hence the retrying
  // comparison.
  QTRY_COMPARE(QApplication::activeWindow(), box);
  QCOMPARE(box->windowTitle(), QStringLiteral("changed"));
  QCOMPARE(FindControl<QLabel>(box, "lblTitle")->text(), QStringLiteral("changed"));
  QCOMPARE(FindControl<QLabel>(box, "lblDisclaimer")->text(), QStringLiteral("changed"));
}

void AboutBoxTest::openAfterCloseLoadsAnew_data() {
  QTest::addColumn<bool>("deletedBeforeReopen");

  QTest::newRow("closed box already deleted") << true;
  // Here the first box still exists, though hidden, when Open runs again, and it must not be taken
  // for an open one.
  QTest::newRow("closed box still waiting for deletion") << false;
}

void AboutBoxTest::openAfterCloseLoadsAnew() {
  QFETCH(bool, deletedBeforeReopen);

  frmAbout::Open();
  QPointer<frmAbout> first = TheAboutBox();
  QVERIFY(first != nullptr);
  OverwriteTexts(first);
  first->close();
  if (deletedBeforeReopen) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
  }

  frmAbout::Open();
  // Only visible boxes are counted, so a first box still waiting for deletion does not get in the
  // way.
  frmAbout* second = TheAboutBox();
  QVERIFY(second != nullptr);
  VerifyLoadedTexts(second);
  QCOMPARE(second->geometry(), QRect(156, 129, 382, 237));
}

// Supplies main with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
