/*
 * Shows one modeless about box at a time and, from its second button, starts a system information
 * program. Open brings a visible box to the front or creates a new one, whose constructor sets up
 * the window, then builds the controls, then fills in their texts. A static guarded pointer
 * remembers the box between calls, and closing the box deletes it. The button leads to
 * StartSysInfo, which looks in the registry on Windows and on PATH elsewhere, and shows a message
 * if nothing was started.
 */
#include "frm_about.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "about_texts.h"
#include "desktop_sys_info.h"
#include "get_key_value.h"
#include "qt_glue.h"
#include "system_registry.h"
#include "tesslar/build_info.h"
#include "windows_sys_info.h"
#ifdef _WIN32
#include "windows_system.h"
#endif

namespace {

using tesslar::ui::FromUtf8;

constexpr QSize kClientSize(382, 237);
constexpr QPoint kClientPosition(156, 129);

// Colours and rows of the etched separator between the description and the lower row.
constexpr QColor kGrooveShadow(128, 128, 128);
// A QRect made from two points includes both, so this is one row of 372 pixels, x from 6 to 377.
const QRect kGrooveShadowRow(QPoint(6, 163), QPoint(377, 163));
// Rows 164 and 165, starting one pixel further right than the shadow.
const QRect kGrooveLightRows(QPoint(7, 164), QPoint(377, 165));

// The box that is open, if any; it clears itself when the box is deleted.
QPointer<frmAbout>& OpenBox() {
  static QPointer<frmAbout> box;
  return box;
}

QLabel* CreateLabel(QWidget* parent, const char* name, const QRect& geometry,
                    const QColor& colour) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  // The palette is changed in a copy and set again, because the widget gives out its own only as
  // const.
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

QPushButton* CreateButton(QWidget* parent, const char* name, const QString& caption,
                          const QRect& geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  return button;
}

}  // namespace

void frmAbout::Open() {
  QPointer<frmAbout>& box = OpenBox();
  // A box that is closed but not yet deleted counts as gone.
  if (box != nullptr && box->isVisible()) {
    // Clears only the minimised bit, so other window states stay; raising alone would not restore
    // a minimised box.
    box->setWindowState(box->windowState() & ~Qt::WindowMinimized);
    box->raise();
    box->activateWindow();
    return;
  }
  // The pointer does not own the box, so an older one still waiting for deletion is unaffected by
  // this assignment.
  box = new frmAbout;
  box->show();
  box->activateWindow();
}

frmAbout::frmAbout()
    // A tool window has a close box but no task-bar entry; the hints drop the minimise and
    // maximise buttons and keep the frame from being resized.
    : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmAbout"));
  // The box has no parent and Open keeps only a guarded pointer, so closing must delete it or it
  // would leak.
  setAttribute(Qt::WA_DeleteOnClose);
  // Qt leaves tool windows out of "last window closed"; the box must keep the program
  // running while it is open, so it takes part like the main window.
  setAttribute(Qt::WA_QuitOnClose, true);
  setModal(false);

  const QPoint screenOrigin = QGuiApplication::primaryScreen() != nullptr
                                  ? QGuiApplication::primaryScreen()->geometry().topLeft()
                                  : QPoint(0, 0);
  // setGeometry places the area inside the frame. With a primary screen starting at (1920, 0),
  // that area starts at (2076, 129).
  setGeometry(QRect(screenOrigin + kClientPosition, kClientSize));
  setFixedSize(kClientSize);

  // The controls must exist first, as Form_Load writes into the labels.
  CreateControls();
  Form_Load();
}

void frmAbout::CreateControls() {
  const QColor black(Qt::black);
  picIcon = new QLabel(this);
  picIcon->setObjectName(QStringLiteral("picIcon"));
  picIcon->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  picIcon->setAlignment(Qt::AlignCenter);
  const QPixmap icon = tesslar::ui::ProgramIcon();
  picIcon->setPixmap(icon);
  // Read after the frame style is set, since the style decides the width. A 32-pixel icon in a
  // 2-pixel frame needs a label of 36 pixels.
  const int border = picIcon->frameWidth();
  picIcon->setGeometry(16, 16, icon.width() + 2 * border, icon.height() + 2 * border);

  lblTitle = CreateLabel(this, "lblTitle", QRect(70, 16, 259, 32), black);
  lblVersion = CreateLabel(this, "lblVersion", QRect(70, 52, 259, 15),
                           palette().color(QPalette::ButtonText));
  lblDescription = CreateLabel(this, "lblDescription", QRect(70, 75, 259, 78), black);
  lblDisclaimer = CreateLabel(this, "lblDisclaimer", QRect(17, 175, 258, 55), black);

  cmdOK = CreateButton(this, "cmdOK", QStringLiteral("&OK"), QRect(283, 175, 84, 23));
  cmdOK->setDefault(true);
  cmdSysInfo =
      CreateButton(this, "cmdSysInfo", QStringLiteral("&System-Info..."), QRect(284, 205, 83, 23));
  setTabOrder(cmdOK, cmdSysInfo);
  cmdOK->setFocus();

  connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
  connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
}

void frmAbout::Form_Load() {
  using namespace tesslar;
  setWindowTitle(FromUtf8(about::AboutCaption(build::kTitle)));
  lblTitle->setText(FromUtf8(build::kTitle));
  lblVersion->setText(FromUtf8(
      about::VersionLine(build::kVersionMajor, build::kVersionMinor, build::kVersionRevision)));
  lblDescription->setText(FromUtf8(about::kDescription));
  lblDisclaimer->setText(FromUtf8(about::DisclaimerLine(build::kContactAddress)));
}

void frmAbout::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  // The groove covers rows 163 to 165, in the gap between the description, which ends at row 152,
  // and the contact line, which starts at 175.
  painter.fillRect(kGrooveShadowRow, kGrooveShadow);
  painter.fillRect(kGrooveLightRows, Qt::white);
}

void frmAbout::cmdOK_Click() { close(); }

void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }

void frmAbout::StartSysInfo() {
  using namespace tesslar::about;
#ifdef _WIN32
  const bool started = StartWindowsSysInfo({SystemRegistry(), IsOrdinaryFile, StartInNormalWindow});
#else
  const bool started = StartDesktopSysInfo();
#endif
  // False covers both a program not found and a refused start, so the user sees the same text for
  // each.
  if (!started) tesslar::ui::ShowMessageBox(this, QMessageBox::NoIcon, kSysInfoUnavailable);
}

// An EmptyRegistryValue from the lookup is not caught here and reaches the caller.
bool frmAbout::GetKeyValue(std::uint32_t KeyRoot, const std::string& KeyName,
                           const std::string& SubKeyRef, std::string& KeyVal) {
  return tesslar::about::GetKeyValue(tesslar::about::SystemRegistry(), KeyRoot, KeyName, SubKeyRef,
                                     KeyVal);
}
