// Drives the real frmHaupt on a temporary directory: its start state and layout, the
// selection summary, browsing and the filter, GO with its save dialog and messages, and
// input made while a run holds the window.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpontaneKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "directory_list.h"
#include "drive_list.h"
#include "engine_test_support.h"
#include "file_list.h"
#include "find_control.h"
#include "frm_haupt.h"
#include "modal_answerer.h"
#include "progress_bar.h"
#include "qt_files.h"
#include "qt_glue.h"

using tesslar::ui::DirectoryList;
using tesslar::ui::DriveList;
using tesslar::ui::FileList;
using tesslar::ui::ProgressBar;
using tesslar::ui::testing::ChooseFile;
using tesslar::ui::testing::FindControl;
using tesslar::ui::testing::ModalAnswerer;
using tesslar::ui::testing::ReadFile;
using tesslar::ui::testing::WithoutDate;
using tesslar::ui::testing::WriteFile;

namespace {

// The shared SolidWorks-style STL text, as Qt bytes.
QByteArray StlText(const std::vector<std::string>& solids, int facets) {
  return QByteArray::fromStdString(tesslar::testing::StlText(solids, facets));
}

// The lines of an output file without its "// Date: " line, which tells when it was made.
QList<QByteArray> LinesWithoutDate(const QByteArray& text) { return WithoutDate(text).split('\n'); }

QStringList Entries(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

// Sends a mouse click to the viewport, because visualItemRect gives the entry's place in the
// viewport's coordinates and not in those of the list.
void ClickEntry(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPoint where = list->visualItemRect(list->item(row)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, where);
}

// Searches all levels, since subdirectories are children of the entry above them. Where several
// entries have the text, the first one found counts; without a match the result is null.
QTreeWidgetItem* DirectoryEntry(const QTreeWidget* list, const QString& text) {
  const QList<QTreeWidgetItem*> found =
      list->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

QString TextOf(const QWidget* widget) {
  if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) return frame->title();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  return {};
}

// How the table's rectangle binds a control: exactly; a caption that grows to the left
// when the font needs more room; a caption that sizes itself to its text.
enum class Fit { Exact, Caption, AutoSize };

}  // namespace

// Lets Fit travel through the QVariant of a test data column. The macro specialises a template of
// Qt and so has to stand outside the namespace.
Q_DECLARE_METATYPE(Fit)

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  // Qt Test calls init and cleanup around every data row too, so each row of layout_data, for
  // example, gets a directory and a window of its own.
  void init();
  void cleanup();

  void startState();
  // Qt Test pairs a slot with the one of the same name plus _data, which fills the table; the test
  // itself then runs once per row.
  void layout_data();
  void layout();
  void tabOrder();

  void selectionSummary_data();
  void selectionSummary();
  void emptySelectionKeepsRange();
  void directoryChange();
  void unreadableDirectory();
  void drivePick();
  void filter_data();
  void filter();

  void goConvertsLikeTheCommandLine();
  void goCancelled();
  void missingFile();
  void damagedFileWarns();
  void inputDuringRunDropped();

  void infoAndExit();
  void qtDialogsSpeakGerman();

 private:
  void OpenWindow();
  template <class Control>
  Control* Find(const char* name) const;
  QString Path(const QString& name) const { return base_ + u'/' + name; }
  // Answers the run's first modal, the scene dialog, with scene.pov; closes any other.
  void ChooseScene(QWidget* modal) const;

  QTemporaryDir configHome_;  // where Qt would keep its settings
  QTemporaryDir bin_;         // the stand-in povray
  bool germanQt_ = false;     // Qt's German translation is installed
  std::unique_ptr<QTemporaryDir> dir_;
  QString base_;  // the temporary directory, as the window shows it
  std::unique_ptr<frmHaupt> window_;
};

void MainWindowTest::initTestCase() {
  QVERIFY(configHome_.isValid());
  // Set before a window or dialog is made, so that settings go to an empty directory.
  // goConvertsLikeTheCommandLine checks afterwards that it is still empty.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome_.path()));
  germanQt_ = tesslar::ui::InstallQtGermanTexts();
  // A POV-Ray that fails at once, found wherever the tests run: each completed run opens
  // the preview and shows no message about it.
  QVERIFY(bin_.isValid());
  const QString povRay = bin_.path() + "/povray";
  QVERIFY(WriteFile(povRay, "#!/bin/sh\nexit 1\n"));
  // A newly written file has no execute permission, and a search through PATH passes over files
  // without it.
  QVERIFY(QFile::setPermissions(povRay, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  // Put in front of the old PATH, so that this script is found before a POV-Ray installed on the
  // machine.
  qputenv("PATH", QFile::encodeName(bin_.path()) + ":" + qgetenv("PATH"));
}

void MainWindowTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  // The system reports the current directory with links resolved. If the temporary directory lies
  // behind a link, the plain path would differ from the one the window shows, and comparisons with
  // base_ would fail.
  base_ = QFileInfo(dir_->path()).canonicalFilePath();
}

void MainWindowTest::cleanup() {
  // The window goes first, so that it does not outlive the directory it shows.
  window_.reset();
  dir_.reset();
}

// The window starts in the process's current directory: the temporary one.
void MainWindowTest::OpenWindow() {
  const QString previous = QDir::currentPath();
  QVERIFY(QDir::setCurrent(base_));
  window_ = std::make_unique<frmHaupt>();
  // Put back at once, so that the test program is not left standing in a directory that cleanup
  // deletes.
  QDir::setCurrent(previous);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

template <class Control>
Control* MainWindowTest::Find(const char* name) const {
  return FindControl<Control>(window_.get(), name);
}

void MainWindowTest::ChooseScene(QWidget* modal) const {
  auto* cdlIn = qobject_cast<QFileDialog*>(modal);
  // close returns a bool; the comma with void() drops it, so that the void function can close and
  // return in one statement.
  if (cdlIn == nullptr) return modal->close(), void();
  ChooseFile(cdlIn, Path("scene.pov"));
}

void MainWindowTest::startState() {
  for (const char* name : {"a.stl", "B.STL", "c.Stl", "d.txt", "e.inc", ".hidden.stl"}) {
    QVERIFY(WriteFile(Path(name), "solid x\r\n"));
  }
  // Three entries that must stay out of the file list although a name or a pattern might let them
  // in: a directory named like an STL file, a hidden directory and a link that leads nowhere. The
  // directory list has to show the first and leave out the second.
  QVERIFY(QDir(base_).mkdir("sub.stl"));
  QVERIFY(QDir(base_).mkdir(".hidden"));
  QVERIFY(QFile::link(Path("nowhere"), Path("dangling.stl")));
  OpenWindow();

  QCOMPARE(window_->windowTitle(), QString("Tesslar Konverter"));
  QCOMPARE(window_->size(), QSize(464, 460));
  // value(0) gives an invalid size when the icon has none, so a missing icon fails the comparison
  // instead of reading past the list.
  QCOMPARE(window_->windowIcon().availableSizes().value(0), QSize(32, 32));

  auto* filIn = Find<FileList>("filIn");
  // The extension matches in any case, and so do the names when sorted: by character code B.STL
  // would come before a.stl.
  QCOMPARE(Entries(filIn), QStringList({"a.stl", "B.STL", "c.Stl"}));
  QVERIFY(filIn->selectedItems().isEmpty());
  QCOMPARE(filIn->selectionMode(), QAbstractItemView::ExtendedSelection);

  auto* dirIn = Find<DirectoryList>("dirIn");
  QCOMPARE(QString::fromStdString(dirIn->Path()), base_);
  QCOMPARE(dirIn->currentItem()->text(0), QFileInfo(base_).fileName());
  QCOMPARE(dirIn->currentItem()->childCount(), 1);
  QCOMPARE(dirIn->currentItem()->child(0)->text(0), QString("sub.stl"));
  QCOMPARE(Find<QLabel>("lblInPath")->text(), base_);
  for (const char* name :
       {"lblInName", "lblOutName", "lblInAnzahl", "lblInLen", "lblInRows", "lblInDreieck"}) {
    QVERIFY2(Find<QLabel>(name)->text().isEmpty(), name);
  }

  auto* proOut = Find<ProgressBar>("proOut");
  QCOMPARE(proOut->Min(), 0.0f);
  QCOMPARE(proOut->Max(), 100.0f);
  QCOMPARE(proOut->Value(), 0.0f);

  const std::array options{Find<QRadioButton>("optInFilter0"), Find<QRadioButton>("optInFilter1"),
                           Find<QRadioButton>("optInFilter2")};
  QVERIFY(!options[0]->isEnabled() && options[1]->isEnabled() && !options[2]->isEnabled());
  QVERIFY(!options[0]->isChecked() && options[1]->isChecked() && !options[2]->isChecked());
  // The greyed-out options cannot be chosen.
  QTest::mouseClick(options[0], Qt::LeftButton);
  // Had one of the clicks worked, the options would exclude each other: optInFilter1 would lose
  // its mark and the file list would change.
  QTest::mouseClick(options[2], Qt::LeftButton);
  QVERIFY(options[1]->isChecked());
  QCOMPARE(Entries(filIn), QStringList({"a.stl", "B.STL", "c.Stl"}));

  auto* cmdGo = Find<QPushButton>("cmdGo");
  // This asks the window for its own focus child, which it has even while another window is the
  // active one.
  QCOMPARE(window_->focusWidget(), cmdGo);
  QCOMPARE(cmdGo->toolTip(), QString("Öffnet Input-Datei"));

  // Only Frame1's caption is bold; what Frame1 holds keeps the default font.
  const QFont caption = Find<QGroupBox>("Frame1")->font();
  QVERIFY(caption.bold());
  QCOMPARE(caption.pointSizeF(), 8.25);
  // QApplication::font gives the default for the widget's class. A font set on a group box
  // normally passes down to its children, so the equality shows that the bold one does not reach
  // them.
  QCOMPARE(cmdGo->font(), QApplication::font(cmdGo));
  QCOMPARE(Find<QLabel>("lblIn3")->font(), QApplication::font(Find<QLabel>("lblIn3")));
  QVERIFY(!Find<QGroupBox>("Frame2")->font().bold());
}

void MainWindowTest::layout_data() {
  QTest::addColumn<QString>("container");
  QTest::addColumn<QRect>("place");
  QTest::addColumn<QString>("text");  // null: not checked
  QTest::addColumn<Fit>("fit");

  const auto row = [](const char* name, const char* container, int left, int top, int width,
                      int height, const char* text = nullptr, Fit fit = Fit::Exact) {
    // The row's name is also the object name by which layout finds the control. A text left out
    // becomes a null string, whereas "" becomes an empty one that is not null and demands an empty
    // label.
    QTest::newRow(name) << QString(container) << QRect(left, top, width, height)
                        << (text ? QString::fromUtf8(text) : QString()) << fit;
  };
  row("Frame3", "frmHaupt", 8, 8, 449, 177, "STL-Dateien zum Konvertieren auswählen ");
  row("drvIn", "Frame3", 16, 16, 145, 21);
  row("dirIn", "Frame3", 16, 40, 145, 126);
  row("optInFilter0", "Frame3", 176, 16, 65, 25, "*.*");
  row("optInFilter1", "Frame3", 248, 16, 73, 25, "*.stl");
  row("optInFilter2", "Frame3", 320, 16, 65, 25, "*.inc");
  row("filIn", "Frame3", 168, 40, 273, 123);
  row("Frame2", "frmHaupt", 8, 192, 449, 105, "STL-Datei (IN) konvertieren nach POV-Datei (OUT)");
  // Captions in a column share their right edge, which their Fit keeps in place: 8 + 65 here, 16 +
  // 57 for lblIn1 and 51 + 22 for Label1 all give 73.
  row("Label2", "Frame2", 8, 24, 65, 17, "Pfad", Fit::Caption);
  row("lblInPath", "Frame2", 80, 24, 361, 17);
  row("lblIn1", "Frame2", 16, 56, 57, 17, "Name (STL)", Fit::Caption);
  row("lblInName", "Frame2", 80, 56, 161, 17, "");
  row("Label5", "Frame2", 272, 56, 33, 17, "Anzahl", Fit::Caption);
  row("lblInAnzahl", "Frame2", 312, 56, 129, 17, "");
  row("Label1", "Frame2", 51, 80, 22, 13, "POV", Fit::AutoSize);
  row("lblOutName", "Frame2", 80, 80, 161, 17, "");
  row("lblIn2", "Frame2", 272, 80, 33, 17, "Größe", Fit::Caption);
  row("lblInLen", "Frame2", 312, 80, 129, 17, "");
  row("Frame1", "frmHaupt", 8, 304, 449, 113, " Prozessfortschritt ");
  row("lblIn3", "Frame1", 8, 24, 145, 17, "verarbeitete Zeilen", Fit::Caption);
  row("lblInRows", "Frame1", 160, 24, 161, 17, "");
  row("Label4", "Frame1", 8, 48, 145, 17, "Anzahl Dreiecke", Fit::Caption);
  row("lblInDreieck", "Frame1", 160, 48, 161, 17, "");
  row("cmdGo", "Frame1", 352, 24, 73, 41, "GO");
  row("proOut", "Frame1", 8, 80, 433, 25);
  row("cmdInfo", "frmHaupt", 8, 424, 137, 25, "über Tesslar");
  row("cmdExit", "frmHaupt", 328, 424, 129, 25, "Beenden");
}

void MainWindowTest::layout() {
  QFETCH(QString, container);
  QFETCH(QRect, place);
  QFETCH(QString, text);
  QFETCH(Fit, fit);
  OpenWindow();
  // No layout: a larger window moves and stretches nothing.
  QVERIFY(window_->layout() == nullptr);
  window_->resize(700, 650);
  // Lets posted layout requests take effect before the geometry is read.
  QCoreApplication::processEvents();

  const QWidget* control = Find<QWidget>(QTest::currentDataTag());
  QCOMPARE(control->parentWidget()->objectName(), container);
  // isNull and not isEmpty: the rows with "" are to be checked as well.
  if (!text.isNull()) QCOMPARE(TextOf(control), text);
  const QRect actual = control->geometry();
  switch (fit) {
    case Fit::Exact:
      QCOMPARE(actual, place);
      break;
    case Fit::Caption:
      QCOMPARE(actual.right(), place.right());
      QCOMPARE(actual.top(), place.top());
      QCOMPARE(actual.height(), place.height());
      // A caption is as wide as the table says or as its text needs, whichever is more. If lblIn2,
      // 33 wide from 272, needed 40, it would have to start at 265, with its right edge unmoved.
      QCOMPARE(actual.width(), std::max(place.width(), control->sizeHint().width()));
      break;
    case Fit::AutoSize:
      QCOMPARE(actual.right(), place.right());
      QCOMPARE(actual.top(), place.top());
      // Unlike a caption, this label may also become narrower than its place in the table; right
      // edge and top are what stays.
      QCOMPARE(actual.size(), control->sizeHint());
      break;
  }
  // The text has to sit at the edge that stays in place, or a label wider than its text would show
  // a gap before the field it names.
  if (fit != Fit::Exact) {
    QCOMPARE(qobject_cast<const QLabel*>(control)->alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
  }
}

void MainWindowTest::tabOrder() {
  OpenWindow();
  window_->activateWindow();
  // While the window is not active the application has no focus widget, and the calls below would
  // go through a null pointer.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QCOMPARE(QApplication::focusWidget()->objectName(), QString("cmdGo"));
  QStringList order;
  // Seven steps make one full round: six other controls, then cmdGo again. Of the filter options
  // the enabled one alone is a stop, and the progress bar is none.
  for (int i = 0; i < 7; ++i) {
    // Each key goes to the control that has the focus at that moment, so the chain is followed as
    // a user would follow it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(order,
           QStringList({"cmdExit", "cmdInfo", "drvIn", "dirIn", "filIn", "optInFilter1", "cmdGo"}));
}

void MainWindowTest::selectionSummary_data() {
  QTest::addColumn<QList<int>>("sizes");
  QTest::addColumn<Qt::KeyboardModifier>("extend");  // for the clicks after the first
  QTest::addColumn<QString>("count");
  QTest::addColumn<QString>("total");
  QTest::addColumn<float>("max");

  // The expected maximum is the total size plus 2 for each file: 100 + 250 + 2 * 2 = 354. The
  // empty file below gives 0 + 2 = 2, and the three files give 60 + 3 * 2 = 66.
  QTest::newRow("two files, Ctrl") << QList<int>{100, 250} << Qt::ControlModifier << "2"
                                   << "350" << 354.0f;
  QTest::newRow("one empty file") << QList<int>{0} << Qt::NoModifier << "1"
                                  << "0" << 2.0f;
  QTest::newRow("three files, Shift") << QList<int>{10, 20, 30} << Qt::ShiftModifier << "3"
                                      << "60" << 66.0f;
}

void MainWindowTest::selectionSummary() {
  QFETCH(QList<int>, sizes);
  QFETCH(Qt::KeyboardModifier, extend);
  QFETCH(QString, count);
  QFETCH(QString, total);
  QFETCH(float, max);
  for (int i = 0; i < sizes.size(); ++i) {
    // The names f0.stl, f1.stl and so on sort in the order of their numbers, so row i of the list
    // is the file of sizes[i].
    QVERIFY(WriteFile(Path(QString("f%1.stl").arg(i)), QByteArray(sizes[i], 'x')));
  }
  OpenWindow();
  auto* filIn = Find<FileList>("filIn");
  ClickEntry(filIn, 0);
  // Shift extends from the first entry to the last one clicked; Ctrl adds each.
  const int files = static_cast<int>(sizes.size());
  // With three files and Shift the loop starts at row 2 and clicks once, which takes in row 1 as
  // well. With two files and Ctrl it starts at row 1. With a single file it starts at 1, which is
  // not below 1, and no further click follows.
  for (int i = extend == Qt::ShiftModifier ? files - 1 : 1; i < files; ++i) {
    ClickEntry(filIn, i, extend);
  }

  QCOMPARE(filIn->selectedItems().size(), sizes.size());
  QCOMPARE(Find<QLabel>("lblInAnzahl")->text(), count);
  QCOMPARE(Find<QLabel>("lblInLen")->text(), total);
  auto* proOut = Find<ProgressBar>("proOut");
  QCOMPARE(proOut->Min(), 0.0f);
  QCOMPARE(proOut->Max(), max);
  QCOMPARE(proOut->Value(), 0.0f);
}

void MainWindowTest::emptySelectionKeepsRange() {
  QVERIFY(WriteFile(Path("a.stl"), QByteArray(100, 'x')));
  OpenWindow();
  auto* filIn = Find<FileList>("filIn");
  ClickEntry(filIn, 0);
  QCOMPARE(Find<ProgressBar>("proOut")->Max(), 102.0f);

  ClickEntry(filIn, 0, Qt::ControlModifier);  // takes the only entry out again
  QVERIFY(filIn->selectedItems().isEmpty());
  QCOMPARE(Find<QLabel>("lblInAnzahl")->text(), QString("0"));
  QCOMPARE(Find<QLabel>("lblInLen")->text(), QString("0"));
  QCOMPARE(Find<ProgressBar>("proOut")->Min(), 0.0f);
  // Count and total go to 0, but the maximum stays at 100 + 2 from the selection before; it is not
  // worked out anew from no files.
  QCOMPARE(Find<ProgressBar>("proOut")->Max(), 102.0f);
}

void MainWindowTest::directoryChange() {
  QVERIFY(WriteFile(Path("a.stl"), QByteArray(100, 'x')));
  QVERIFY(QDir(base_).mkdir("sub"));
  QVERIFY(WriteFile(Path("sub/c.stl"), "x"));
  QVERIFY(WriteFile(Path("sub/B.stl"), "x"));
  OpenWindow();
  ClickEntry(Find<FileList>("filIn"), 0);
  QCOMPARE(Find<QLabel>("lblInAnzahl")->text(), QString("1"));

  // Enter opens the marked subdirectory.
  auto* dirIn = Find<DirectoryList>("dirIn");
  // This only marks the entry, as an arrow key would; the Return key after it is what changes the
  // directory.
  dirIn->setCurrentItem(DirectoryEntry(dirIn, "sub"));
  QTest::keyClick(dirIn, Qt::Key_Return);
  QCOMPARE(QString::fromStdString(dirIn->Path()), Path("sub"));
  QCOMPARE(Find<QLabel>("lblInPath")->text(), Path("sub"));
  QCOMPARE(Entries(Find<FileList>("filIn")), QStringList({"B.stl", "c.stl"}));
  QVERIFY(Find<FileList>("filIn")->selectedItems().isEmpty());
  // Only the count is emptied; the total and the bar's range stay.
  QVERIFY(Find<QLabel>("lblInAnzahl")->text().isEmpty());
  QCOMPARE(Find<QLabel>("lblInLen")->text(), QString("100"));
  QCOMPARE(Find<ProgressBar>("proOut")->Max(), 102.0f);

  // A double click on a parent directory goes back up.
  QTreeWidgetItem* parent = DirectoryEntry(dirIn, QFileInfo(base_).fileName());
  // The point serves both clicks below, which is possible because the single click changes neither
  // the directory nor the entries.
  const QPoint where = dirIn->visualItemRect(parent).center();
  QTest::mouseClick(dirIn->viewport(), Qt::LeftButton, Qt::NoModifier, where);
  QCOMPARE(QString::fromStdString(dirIn->Path()), Path("sub"));  // a single click only marks
  QTest::mouseDClick(dirIn->viewport(), Qt::LeftButton, Qt::NoModifier, where);
  QCOMPARE(QString::fromStdString(dirIn->Path()), base_);
  QCOMPARE(Find<QLabel>("lblInPath")->text(), base_);
  QCOMPARE(Entries(Find<FileList>("filIn")), QStringList({"a.stl"}));
}

void MainWindowTest::unreadableDirectory() {
  QVERIFY(QDir(base_).mkdir("gone"));
  OpenWindow();
  QVERIFY(QDir(base_).rmdir("gone"));  // after the list showed it

  QString message;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // The answerer has to exist before the key press, because a modal box holds up that call until
  // something closes it. The variables its function fills are declared before it and so outlive
  // it.
  ModalAnswerer answerer([&](QWidget* modal, int) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box != nullptr) {
      message = box->text();
      icon = box->icon();
    }
    modal->close();
  });
  auto* dirIn = Find<DirectoryList>("dirIn");
  dirIn->setCurrentItem(DirectoryEntry(dirIn, "gone"));
  QTest::keyClick(dirIn, Qt::Key_Return);

  QCOMPARE(answerer.Answered(), 1);
  QCOMPARE(icon, QMessageBox::Warning);
  // The beginning alone is compared, up to the colon; the reason given after it is not fixed here.
  QVERIFY2(message.startsWith("Verzeichnis " + Path("gone") + " kann nicht geöffnet werden: "),
           qPrintable(message));
  // A directory that cannot be opened leaves the list where it was.
  QCOMPARE(QString::fromStdString(dirIn->Path()), base_);
}

void MainWindowTest::drivePick() {
  OpenWindow();
  auto* drvIn = Find<DriveList>("drvIn");
  const int root = drvIn->findText("/");
  QVERIFY(root >= 0);
  drvIn->setCurrentIndex(root);
  // Setting the index from the program does not send activated, which in a Qt combo box reports a
  // choice by the user, so the test sends it itself.
  emit drvIn->activated(root);
  QCOMPARE(Find<DirectoryList>("dirIn")->Path(), std::string("/"));
  QCOMPARE(Find<QLabel>("lblInPath")->text(), QString("/"));
  QCOMPARE(drvIn->currentText(), QString("/"));
}

void MainWindowTest::filter_data() {
  QTest::addColumn<int>("option");
  QTest::addColumn<QStringList>("entries");
  // "*.*" stands for every name here, also one without a dot such as noext. The hidden file stays
  // out under both filters.
  QTest::newRow("*.*") << 0 << QStringList({"a.stl", "b.INC", "c.txt", "noext"});
  QTest::newRow("*.inc") << 2 << QStringList({"b.INC"});
}

// Nothing of the program enables the options 0 and 2; set from the program, they act
// as a choice of the user would.
void MainWindowTest::filter() {
  QFETCH(int, option);
  QFETCH(QStringList, entries);
  for (const char* name : {"a.stl", "b.INC", "c.txt", "noext", ".hidden.inc"}) {
    QVERIFY(WriteFile(Path(name), QByteArray(10, 'x')));
  }
  OpenWindow();
  auto* filIn = Find<FileList>("filIn");
  // The window starts with the *.stl filter, so row 0 is a.stl, the one entry listed.
  ClickEntry(filIn, 0);

  // setChecked also works on a disabled button, which would ignore a click.
  Find<QRadioButton>(qPrintable(QString("optInFilter%1").arg(option)))->setChecked(true);
  QCOMPARE(Entries(filIn), entries);
  QVERIFY(filIn->selectedItems().isEmpty());
  // The new list has no selection, yet count and range still tell of the one before: 1 file, and
  // 10 bytes + 2 = 12.
  QCOMPARE(Find<QLabel>("lblInAnzahl")->text(), QString("1"));
  QCOMPARE(Find<ProgressBar>("proOut")->Max(), 12.0f);

  Find<QRadioButton>("optInFilter1")->setChecked(true);
  QCOMPARE(Entries(filIn), QStringList({"a.stl"}));
}

void MainWindowTest::goConvertsLikeTheCommandLine() {
  const QByteArray a = StlText({"a"}, 2);
  // Two solids of three facets each; with the two facets of a.stl that makes the 8 triangles
  // expected in lblInDreieck at the end.
  const QByteArray b = StlText({"b1", "b2"}, 3);
  QVERIFY(WriteFile(Path("a.stl"), a));
  QVERIFY(WriteFile(Path("b.STL"), b));
  const QStringList outputs{"scene.pov", "a.inc", "b.inc"};

  // What the headless converter writes for the same files and scene path.
  QProcess converter;
  // The scene path has no extension, as in the dialog further down, and the files come in the
  // order the window lists them; otherwise the two scenes could not be compared.
  converter.start(TESSLAR_CONVERT, {"-q", "-o", Path("scene"), Path("a.stl"), Path("b.STL")});
  QVERIFY(converter.waitForFinished(60000));
  QCOMPARE(converter.exitCode(), 0);
  QMap<QString, QByteArray> expected;
  for (const QString& name : outputs) {
    expected[name] = ReadFile(Path(name));
    // An empty expectation would equal an empty output and prove nothing.
    QVERIFY2(!expected[name].isEmpty(), qPrintable(name));
    // Removed so that the files compared later can only come from the window's run, and so that
    // its dialog finds no scene to ask about.
    QVERIFY(QFile::remove(Path(name)));
  }

  OpenWindow();
  auto* filIn = Find<FileList>("filIn");
  filIn->setFocus();
  QTest::keyClick(filIn, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(Find<QLabel>("lblInAnzahl")->text(), QString("2"));

  // Holds what the dialog showed, copied while it is open, since the checks follow after the run.
  // AcceptOpen and NonModal differ from the values expected, so a dialog that was not seen fails
  // the comparisons.
  struct {
    QString directory;
    QStringList filters;
    QStringList proposed;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    Qt::WindowModality modality = Qt::NonModal;
  } dialog;
  ModalAnswerer answerer([&](QWidget* modal, int) {
    auto* cdlIn = qobject_cast<QFileDialog*>(modal);
    if (cdlIn == nullptr) return modal->close(), void();
    dialog = {cdlIn->directory().absolutePath(), cdlIn->nameFilters(), cdlIn->selectedFiles(),
              cdlIn->acceptMode(), cdlIn->windowModality()};
    ChooseFile(cdlIn, Path("scene"));  // the run adds ".pov"
  });
  QTest::mouseClick(Find<QPushButton>("cmdGo"), Qt::LeftButton);

  // The save dialog is the one modal window; a message after the run would make it two.
  QCOMPARE(answerer.Answered(), 1);
  QCOMPARE(dialog.directory, base_);
  QCOMPARE(dialog.filters, QStringList({"POV Scenes (*.pov)"}));
  QCOMPARE(dialog.proposed, QStringList({Path("tesslar_main.pov")}));
  QCOMPARE(dialog.mode, QFileDialog::AcceptSave);
  QCOMPARE(dialog.modality, Qt::ApplicationModal);

  for (const QString& name : outputs) {
    QCOMPARE(LinesWithoutDate(ReadFile(Path(name))), LinesWithoutDate(expected[name]));
  }
  // Nothing else is written, no settings of the toolkit's dialog either.
  QCOMPARE(QDir(base_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                 QDir::Name | QDir::IgnoreCase),
           QStringList({"a.inc", "a.stl", "b.inc", "b.STL", "scene.pov"}));
  QCOMPARE(
      QDir(configHome_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
      QStringList());

  // The run's last names, counts and progress stay shown, also when the selection changes.
  const QString rows = QString::number(a.count('\n') + b.count('\n'));
  // The names are those of the last file, but rows and triangles add up over the run: the line
  // ends of both files, and 2 + 2 * 3 = 8 triangles.
  const auto lastOfRun = [&] {
    QCOMPARE(Find<QLabel>("lblInName")->text(), QString("b.STL"));
    QCOMPARE(Find<QLabel>("lblOutName")->text(), QString("b.inc"));
    QCOMPARE(Find<QLabel>("lblInRows")->text(), rows);
    QCOMPARE(Find<QLabel>("lblInDreieck")->text(), QString("8"));
  };
  lastOfRun();
  // A failed QCOMPARE inside the lambda returns from the lambda alone, so the test has to stop
  // itself here.
  if (QTest::currentTestFailed()) return;
  // The bar ends at the bytes of both files. Selecting them set the maximum 2 higher for each, so
  // it stops 4 short of it.
  QCOMPARE(Find<ProgressBar>("proOut")->Value(), static_cast<float>(a.size() + b.size()));
  ClickEntry(filIn, 0);
  lastOfRun();
}

void MainWindowTest::goCancelled() {
  QVERIFY(WriteFile(Path("a.stl"), StlText({"a"}, 1)));
  OpenWindow();
  ClickEntry(Find<FileList>("filIn"), 0);
  ModalAnswerer answerer([](QWidget* modal, int) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });

  QTest::mouseClick(Find<QPushButton>("cmdGo"), Qt::LeftButton);
  // The second click shows that a cancelled run gives the window free again; if it did not, one
  // dialog would be answered and not two.
  QTest::mouseClick(Find<QPushButton>("cmdGo"), Qt::LeftButton);

  QCOMPARE(answerer.Answered(), 2);
  QCOMPARE(QDir(base_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList({"a.stl"}));
  for (const char* name : {"lblInName", "lblOutName", "lblInRows", "lblInDreieck"}) {
    QVERIFY2(Find<QLabel>(name)->text().isEmpty(), name);
  }
  QCOMPARE(Find<ProgressBar>("proOut")->Value(), 0.0f);
}

void MainWindowTest::missingFile() {
  QVERIFY(WriteFile(Path("a.stl"), StlText({"a"}, 1)));
  QVERIFY(WriteFile(Path("b.stl"), StlText({"b"}, 1)));
  OpenWindow();
  auto* filIn = Find<FileList>("filIn");
  filIn->setFocus();
  QTest::keyClick(filIn, Qt::Key_A, Qt::ControlModifier);
  QVERIFY(QFile::remove(Path("b.stl")));  // gone since it was listed

  struct {
    QString title, text, nameShown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
  } message;
  ModalAnswerer answerer([&](QWidget* modal, int earlier) {
    // The second argument counts the modal windows answered before. The first one is the scene
    // dialog; whatever follows is recorded if it is a message box, and closed either way, so that
    // the run can go on.
    if (earlier == 0) return ChooseScene(modal);
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      // The label is read while the box is open, which shows that the window already names the
      // missing file when the user is told of it.
      message = {box->windowTitle(), box->text(), Find<QLabel>("lblInName")->text(), box->icon(),
                 box->standardButtons()};
    }
    modal->close();
  });
  QTest::mouseClick(Find<QPushButton>("cmdGo"), Qt::LeftButton);

  QCOMPARE(answerer.Answered(), 2);
  QCOMPARE(message.title, QString("Tesslar"));
  QCOMPARE(message.text, "Datei " + Path("b.stl") + " existiert nicht");
  QCOMPARE(message.icon, QMessageBox::Information);
  QCOMPARE(message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(message.nameShown, QString("b.stl"));
  QVERIFY(QFile::exists(Path("scene.pov")));
  QVERIFY(QFile::exists(Path("a.inc")));
  // The missing file costs its own include file and nothing else: the scene and a.inc are still
  // written.
  QVERIFY(!QFile::exists(Path("b.inc")));
  QCOMPARE(Find<QLabel>("lblInName")->text(), QString("b.stl"));
  // The name of the output is shown although the file was not made.
  QCOMPARE(Find<QLabel>("lblOutName")->text(), QString("b.inc"));
}

// A damaged file is converted as far as it goes; the window says what was left out in
// one warning for the file, and the run goes on.
void MainWindowTest::damagedFileWarns() {
  QVERIFY(WriteFile(Path("a.stl"), "solid a\r\nouter loop\r\nvertex 1 2 3\r\nendloop\r\n"));
  QVERIFY(WriteFile(Path("b.stl"), StlText({"b"}, 1)));
  OpenWindow();
  auto* filIn = Find<FileList>("filIn");
  filIn->setFocus();
  QTest::keyClick(filIn, Qt::Key_A, Qt::ControlModifier);

  QStringList texts;
  QList<QMessageBox::Icon> icons;
  ModalAnswerer answerer([&](QWidget* modal, int earlier) {
    if (earlier == 0) return ChooseScene(modal);
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      texts << box->text();
      icons << box->icon();
    }
    modal->close();
  });
  QTest::mouseClick(Find<QPushButton>("cmdGo"), Qt::LeftButton);

  // The scene dialog and one warning: both faults of a.stl share a box, and b.stl adds none.
  QCOMPARE(answerer.Answered(), 2);
  QCOMPARE(texts, QStringList{"Datei " + Path("a.stl") +
                              " ist fehlerhaft:\nZeile 2: Facette mit 1 Eckpunkt ausgelassen\n"
                              "Zeile 1: Solid ohne Dreiecke ausgelassen"});
  // A damaged file gives a warning, while a missing one, as missingFile checks, gives an
  // information box.
  QCOMPARE(icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
  QVERIFY(!QFile::exists(Path("a.inc")));  // no triangle, no include
  QVERIFY(QFile::exists(Path("b.inc")));
  QVERIFY(QFile::exists(Path("scene.pov")));
}

// Clicks, keys and close requests made while a run holds the window are neither acted
// on during the run nor replayed after it; the window is repainted meanwhile.
void MainWindowTest::inputDuringRunDropped() {
  // One triangle, then many short lines that the translation passes over, so that the
  // run takes a while.
  constexpr qsizetype kLines = 8'000'001;
  const QByteArray triangle =
      "outer loop\r\nvertex 0 0 0\r\nvertex 1 0 0\r\nvertex 0 1 0\r\nendloop\r\n";
  const QByteArray line = "facet\r\n";
  // The triangle takes 5 lines, so kLines - 5 repetitions bring the text to exactly kLines lines,
  // the count the window must show at the end.
  const QByteArray text = triangle + line.repeated(kLines - 5);
  // A binary STL file has 84 bytes before its facets and 50 for each. This text has 63 + 7,999,996
  // * 7 = 56,000,035 bytes, and less 84 that leaves a remainder of 1.
  QVERIFY((text.size() - 84) % 50 != 0);  // not the size of a binary STL file
  QVERIFY(WriteFile(Path("big.stl"), text));
  OpenWindow();
  ClickEntry(Find<FileList>("filIn"), 0);

  ModalAnswerer answerer([&](QWidget* modal, int earlier) {
    // A second modal window would belong to a run that should not have started. It is closed to
    // let the test finish, and the count of answers below gives it away.
    if (earlier > 0) return modal->close(), void();
    ChooseScene(modal);
  });

  auto* cmdGo = Find<QPushButton>("cmdGo");
  // Keeps the timer from acting once the run is over: a click sent during the wait at the end
  // would rightly start another run.
  bool clickReturned = false;
  bool injected = false;
  QString rowsDuringRun;
  QTimer intruder;
  connect(&intruder, &QTimer::timeout, this, [&] {
    // Waits until the run is past its dialog and reading lines.
    if (injected || clickReturned || Find<QLabel>("lblInName")->text().isEmpty()) return;
    // Set before any input is sent, because handling that input may let the timer fire again.
    injected = true;
    rowsDuringRun = Find<QLabel>("lblInRows")->text();
    // QTest hands this click and the key to the button at once. The events posted below wait in
    // the queue until it is next worked off, during the run or after it, so both ways are tried.
    QTest::mouseClick(cmdGo, Qt::LeftButton);
    QTest::keyClick(cmdGo, Qt::Key_Space);
    const QPointF centre = QRectF(cmdGo->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // For a press, the buttons held include the one just pressed; for a release they no longer
      // do.
      const Qt::MouseButtons held =
          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      auto* event = new QMouseEvent(type, centre, cmdGo->mapToGlobal(centre), Qt::LeftButton, held,
                                    Qt::NoModifier);
      // Marks the event as coming from the window system, as real input does; without it Qt counts
      // the event as one made by the program.
      QSpontaneKeyEvent::setSpontaneous(event);
      // The queue takes ownership of the event and deletes it once delivered, so it must come from
      // new and is not deleted here.
      QCoreApplication::postEvent(cmdGo, event);
    }
    // What the window manager sends when the user closes the window.
    auto* close = new QCloseEvent;
    QSpontaneKeyEvent::setSpontaneous(close);
    // Goes to the QWindow and not to the widget, since that is where a close request of the window
    // system arrives.
    QCoreApplication::postEvent(window_->windowHandle(), close);
  });
  intruder.start(1);

  // The whole run takes place inside this click. The timer can fire meanwhile only when the run
  // lets events through.
  QTest::mouseClick(cmdGo, Qt::LeftButton);
  clickReturned = true;
  QTest::qWait(100);  // anything replayed would happen now

  // Without this check the test would also pass if no input had been sent at all.
  QVERIFY2(injected, "the run never let events through");
  QVERIFY(!rowsDuringRun.isEmpty());  // the counts were shown while the run went on
  QCOMPARE(answerer.Answered(), 1);   // no second run
  QVERIFY(window_->isVisible());
  // The total is that of one complete run, so the input neither cut it short nor added to it.
  QCOMPARE(Find<QLabel>("lblInRows")->text(), QString::number(kLines));
  QVERIFY(QFile::exists(Path("scene.pov")));
}

// The info button opens the about box; the exit button ends the program at once, the
// about box open or not.
void MainWindowTest::infoAndExit() {
  OpenWindow();
  // Taken before the click, so that the about box can be told from windows that were already
  // there.
  const QWidgetList before = QApplication::topLevelWidgets();
  QTest::mouseClick(Find<QPushButton>("cmdInfo"), Qt::LeftButton);
  QWidget* about = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!before.contains(widget) && widget->isVisible() &&
        QByteArray(widget->metaObject()->className()) == "frmAbout") {
      about = widget;
    }
  }
  QVERIFY(about != nullptr);

  // Queued and not clicked directly: ending the program has an effect only once exec runs its
  // event loop.
  QTimer::singleShot(0, this,
                     [&] { QTest::mouseClick(Find<QPushButton>("cmdExit"), Qt::LeftButton); });
  // The code 1 differs from the 0 expected below, so a button without effect gives a failed check.
  QTimer::singleShot(10000, this, [] { QCoreApplication::exit(1); });  // should it hang
  QCOMPARE(QApplication::exec(), 0);
  // Ended without asking any window to close first.
  QVERIFY(window_->isVisible());
  QVERIFY(about->isVisible());
  // The exit left the box open, so it is closed here before the next test.
  about->close();
}

// Qt's own dialog and its question before a file is replaced speak German, as the
// program does.
void MainWindowTest::qtDialogsSpeakGerman() {
  if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm")) {
    QSKIP("Qt's German translation (qt6-translations-l10n) is not installed");
  }
  // The translation file is there, so initTestCase must have been able to install it.
  QVERIFY(germanQt_);
  QVERIFY(WriteFile(Path("a.stl"), StlText({"a"}, 1)));
  // An existing scene makes the save dialog ask before replacing it.
  QVERIFY(WriteFile(Path("scene.pov"), "older\r\n"));
  OpenWindow();
  ClickEntry(Find<FileList>("filIn"), 0);

  QStringList buttons, questionButtons;
  QString nameLabel, question;
  // Called three times: for the save dialog, for the question that appears when scene.pov is
  // chosen, and for the save dialog again, which No leaves open.
  ModalAnswerer answerer([&](QWidget* modal, int earlier) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      question = box->text();
      for (QAbstractButton* button : box->buttons()) questionButtons << button->text();
      return box->button(QMessageBox::No)->click();
    }
    auto* cdlIn = qobject_cast<QFileDialog*>(modal);
    if (cdlIn == nullptr) return modal->close(), void();
    // Choosing the same file again would bring the question back, so the second visit ends with a
    // cancel.
    if (earlier > 0) return cdlIn->reject();  // back after the question: cancelled
    for (QAbstractButton* button : cdlIn->findChild<QDialogButtonBox*>()->buttons()) {
      buttons << button->text();
    }
    nameLabel = FindControl<QLabel>(cdlIn, "fileNameLabel")->text();
    ChooseFile(cdlIn, Path("scene.pov"));
  });
  QTest::mouseClick(Find<QPushButton>("cmdGo"), Qt::LeftButton);

  // Their words as Qt's translation has them, without the marks of the access keys.
  const auto plain = [](QStringList texts) {
    texts.replaceInStrings(QStringLiteral("&"), QString());
    // Sorted because the order of a dialog's buttons depends on the style in use.
    texts.sort();
    return texts;
  };
  QCOMPARE(answerer.Answered(), 3);
  QCOMPARE(plain(buttons), QStringList({"Abbrechen", "Speichern"}));
  QCOMPARE(plain({nameLabel}), QStringList({"Dateiname:"}));
  QVERIFY2(question.contains("scene.pov existiert bereits"), qPrintable(question));
  QCOMPARE(plain(questionButtons), QStringList({"Ja", "Nein"}));
  // After No and the cancel the old scene must be untouched.
  QCOMPARE(ReadFile(Path("scene.pov")), QByteArray("older\r\n"));
}

// Supplies a main that creates the QApplication and runs the slots. The include after it is needed
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
