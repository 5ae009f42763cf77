// frmVorschau with a stand-in povray on PATH: progress, the picture, stopping by closing
// and by a new run, POV-Ray's first error or how it ended, one that cannot start, a
// preview scene that cannot be written, a directory with blanks and quotes, taking the
// camera over, the window ended by a signal, the window without POV-Ray, "Szene
// speichern" with its scale, its look and materials, "Bei Änderung aktualisieren", the
// runs' notes without a box, "Szene speichern" while GO's run goes on; and one render by
// the real POV-Ray.

#include <signal.h>

#include <cstdio>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "engine_test_support.h"
#include "file_list.h"
#include "find_control.h"
#include "frm_haupt.h"
#include "frm_vorschau.h"
#include "modal_answerer.h"
#include "options_panel.h"
#include "preview_picture.h"
#include "qt_files.h"
#include "tesslar/conversion_run.h"
#include "tesslar/file_watcher.h"
#include "tesslar/interrupt_cleanup.h"
#include "tesslar/option_values.h"
#include "tesslar/scene_palette.h"

using tesslar::ui::PreviewPicture;
using tesslar::ui::testing::ChooseFile;
using tesslar::ui::testing::FindControl;
using tesslar::ui::testing::ModalAnswerer;
using tesslar::ui::testing::ReadFile;
using tesslar::ui::testing::WithoutDate;
using tesslar::ui::testing::WriteFile;

namespace {

const QByteArray kPart =
    "solid part\r\n  outer loop\r\n    vertex 100 0 0\r\n    vertex 140 0 0\r\n"
    "    vertex 100 30 -20\r\n  endloop\r\nendsolid\r\n";

bool Alive(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0; }

// A text STL part of so many triangles.
QByteArray Part(int facets) {
  return QByteArray::fromStdString(tesslar::testing::StlText({"teil"}, facets));
}

// Saves a new version of the file at path as CAD systems do: written beside it, then
// renamed over it.
bool ReplaceByRename(const QString& path, const QByteArray& bytes) {
  const QString written = path + ".neu";
  return WriteFile(written, bytes) && std::rename(QFile::encodeName(written).constData(),
                                                  QFile::encodeName(path).constData()) == 0;
}

qsizetype Triangles(const QByteArray& include) { return include.count("triangle {"); }

// Long enough for a watch to have settled whatever it was told: a run it would start has
// been asked for by then.
void WaitLongerThanTheQuietTime() {
  QTest::qWait(static_cast<int>(3 * tesslar::kWatchQuietTime.count()));
}

}  // namespace

class PreviewWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void progressThenPicture();
  void closingStopsTheRender();
  void failureIsShown_data();
  void failureIsShown();
  void povRayThatCannotStartIsNamed();
  void sceneThatCannotBeWrittenIsNamed();
  void takeCameraWritesTheFittedScene();
  void mainWindowOpensAndStopsThePreview();
  void newRunClearsThePreview_data();
  void newRunClearsThePreview();
  void previewOpensWithoutPovRay();
  void saveSceneConvertsTheRunAgainWithTheOptions();
  void followRunsAgainOnlyWhileTheBoxIsOn();
  void followTakesASlowWriteOnceWhole();
  void followTellsADeleteAndTakesTheFileBack();
  void followMovesToTheFilesOfTheNextRun();
  void followWaitsForTheRunThatGoesOn();
  void followWithAMaterialOpensNoBox();
  void materialNamesAndTransparency();
  void saveSceneDuringGoWaitsForIt();
  void saveSceneWritesTheLookAndMaterials_data();
  void saveSceneWritesTheLookAndMaterials();
  void unitLengthGivesTheScale_data();
  void unitLengthGivesTheScale();
  void savePngBesideTheScene_data();
  void savePngBesideTheScene();
  void savePngAsksBeforeReplacingWhatTheDialogDidNotName();
  void savePngKeepsTheAlpha();
  void signalEndsPovRayAndRemovesTheDirectory_data();
  void signalEndsPovRayAndRemovesTheDirectory();
  void realRender();

 private:
  // A stand-in povray on PATH that runs script with sh in the preview's directory.
  void StandIn(const QByteArray& script);
  void ShowPicture();
  tesslar::SceneRecord Convert(tesslar::RunSettings options = {});
  // frmHaupt started in plain/, with GO's scene dialog answered by scene.pov, then by
  // second.pov; other modals are closed, message boxes' texts kept in messages_.
  std::unique_ptr<frmHaupt> MainInPlain();
  // GO on names in plain/; the preview it opened, its "Bei Änderung aktualisieren" on.
  frmVorschau* GoAndFollow(frmHaupt& main, const QStringList& names);
  QString Parts(const QString& name = {}) const {
    return dir_->path() + "/it's \"a\" #1 Ä/" + name;
  }
  // The save dialog reads double quotes in a typed name as a list of names: the main
  // window's runs use a directory without them.
  QString Plain(const QString& name = {}) const { return dir_->path() + "/plain/" + name; }
  QStringList LeftInTmp() const {
    return QDir(dir_->path() + "/tmp").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  }

  std::unique_ptr<QTemporaryDir> dir_;
  QByteArray path_;
  std::unique_ptr<frmVorschau> window_;
  std::unique_ptr<ModalAnswerer> answerer_;
  QStringList messages_;
};

void PreviewWindowTest::init() {
  path_ = qgetenv("PATH");
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  for (const char* sub : {"bin", "tmp", "plain", "it's \"a\" #1 Ä"})
    QVERIFY(QDir(dir_->path()).mkdir(sub));
  QVERIFY(WriteFile(Parts("a b.stl"), kPart));
  QVERIFY(WriteFile(Plain("a b.stl"), kPart));
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QVERIFY(picture.save(dir_->path() + "/picture.png"));
  qputenv("TESSLAR_TEST_PICTURE", QFile::encodeName(dir_->path() + "/picture.png"));
  qputenv("TMPDIR", QFile::encodeName(dir_->path() + "/tmp"));
  qputenv("PATH", QFile::encodeName(dir_->path() + "/bin") + ":/usr/bin:/bin");
  window_ = std::make_unique<frmVorschau>();
}

void PreviewWindowTest::cleanup() {
  answerer_.reset();
  messages_.clear();
  window_.reset();
  qputenv("PATH", path_);
  qunsetenv("TMPDIR");
  qunsetenv("TESSLAR_TEST_DRAFT");
  dir_.reset();
}

void PreviewWindowTest::StandIn(const QByteArray& script) {
  const QString path = dir_->path() + "/bin/povray";
  QVERIFY(WriteFile(path, "#!/bin/sh\n" + script));
  QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

tesslar::SceneRecord PreviewWindowTest::Convert(tesslar::RunSettings options) {
  options.collectExtents = true;
  tesslar::testing::RecordingObserver observer(QFile::encodeName(Parts("scene.pov")).toStdString());
  const tesslar::RunOutcome outcome =
      tesslar::ConversionRun(tesslar::RunEnvironment::System(), options)
          .Execute(QFile::encodeName(Parts()).chopped(1).toStdString(), {"a b.stl"}, observer);
  if (outcome.status != tesslar::RunOutcome::Status::Completed) qFatal("run failed");
  return outcome.scene;
}

void PreviewWindowTest::progressThenPicture() {
  // Reads the run's include file through the link it is given and keeps its scene and
  // arguments. The draft (640 pixels wide) writes a blue picture at once; the picture
  // reports half the pixels, waits for the test's word, then writes the red one.
  StandIn(
      "for a; do case \"$a\" in +O*) out=\"${a#+O}\";; +L*) inc=\"${a#+L}\";; "
      "+I*) in=\"${a#+I}\";; +W*) w=\"${a#+W}\";; esac; done\n"
      "cat \"$inc/a b.inc\" >/dev/null || exit 3\n"
      "[ \"$w\" = 640 ] && kind=draft || kind=picture\n"
      "cp \"$in\" \"$0.$kind.pov\" && printf '%s\\n' \"$@\" >\"$0.$kind.arguments\"\n"
      "if [ $kind = draft ]; then cp \"$TESSLAR_TEST_DRAFT\" \"$out\"; exit 0; fi\n"
      "printf 'Rendered 1024 of 307200 pixels (0%%)\\rRendered 153600 of 307200 pixels (50%%)\\r' "
      ">&2\n"
      "while [ ! -e \"$0.go\" ]; do sleep 0.02; done\n"
      "cp \"$TESSLAR_TEST_PICTURE\" \"$out\"\n");
  QImage draft(32, 24, QImage::Format_RGB32);
  draft.fill(Qt::blue);
  QVERIFY(draft.save(dir_->path() + "/draft.png"));
  qputenv("TESSLAR_TEST_DRAFT", QFile::encodeName(dir_->path() + "/draft.png"));
  QSignalSpy ended(window_.get(), &frmVorschau::RenderEnded);
  window_->ShowRun(Convert());

  QCOMPARE(window_->windowTitle(), QString("Vorschau – scene.pov"));
  QTRY_COMPARE(FindControl<QProgressBar>(window_.get(), "proRender")->value(), 50);
  QCOMPARE(FindControl<QLabel>(window_.get(), "lblStatus")->text(),
           QString("POV-Ray rendert: 50 %"));
  QVERIFY(!FindControl<QPushButton>(window_.get(), "cmdSavePng")->isEnabled());
  // The draft is shown meanwhile: the same scene and camera at half the sides, quickly.
  auto* shown = FindControl<PreviewPicture>(window_.get(), "picVorschau");
  QCOMPARE(shown->image().size(), QSize(32, 24));
  QCOMPARE(shown->image().pixelColor(10, 10), QColor(Qt::blue));
  const QString bin = dir_->path() + "/bin/povray.";
  // Past the head's lines that name its file and date.
  const auto scene = [](const QByteArray& text) { return text.mid(text.indexOf("#version")); };
  QVERIFY(scene(ReadFile(bin + "draft.pov")).contains("camera {"));
  QCOMPARE(scene(ReadFile(bin + "draft.pov")), scene(ReadFile(bin + "picture.pov")));
  const QList<QByteArray> drafted = ReadFile(bin + "draft.arguments").split('\n');
  const QList<QByteArray> rendered = ReadFile(bin + "picture.arguments").split('\n');
  for (const char* argument : {"+W640", "+H480", "Declare=Tesslar_Quality=0"}) {
    QVERIFY2(drafted.contains(argument), argument);
  }
  for (const char* argument : {"+W1280", "+H960", "Declare=Tesslar_Quality=1"}) {
    QVERIFY2(rendered.contains(argument), argument);
  }
  QCOMPARE(ended.count(), 0);

  QVERIFY(WriteFile(dir_->path() + "/bin/povray.go", ""));
  QVERIFY(ended.wait(10000));
  auto* picture = FindControl<PreviewPicture>(window_.get(), "picVorschau");
  QCOMPARE(picture->image().size(), QSize(64, 48));
  QCOMPARE(picture->image().pixelColor(10, 10), QColor(Qt::red));
  QVERIFY(FindControl<QPushButton>(window_.get(), "cmdSavePng")->isEnabled());
  QCOMPARE(LeftInTmp(), QStringList());

  // The picture fills the window with its aspect kept, at any size.
  window_->resize(1000, 500);
  QTest::qWait(50);
  const QRect place = picture->PictureRect();
  QCOMPARE(place.height(), picture->height());
  QCOMPARE(place.width(), picture->height() * 4 / 3);
}

void PreviewWindowTest::closingStopsTheRender() {
  StandIn("echo $$ >\"$0.pid\"\nexec sleep 30\n");
  QSignalSpy ended(window_.get(), &frmVorschau::RenderEnded);
  window_->ShowRun(Convert());
  QTRY_VERIFY(!ReadFile(dir_->path() + "/bin/povray.pid").isEmpty());
  const qint64 pid = ReadFile(dir_->path() + "/bin/povray.pid").trimmed().toLongLong();
  QVERIFY(Alive(pid));
  auto* lblStatus = FindControl<QLabel>(window_.get(), "lblStatus");
  QCOMPARE(lblStatus->text(), QString("POV-Ray liest die Szene …"));

  window_->close();
  QVERIFY(!window_->isVisible());
  QVERIFY(!Alive(pid));
  QCOMPARE(lblStatus->text(), QString("Rendern abgebrochen"));
  QCOMPARE(LeftInTmp(), QStringList());
  // The process object goes too, and no end of a render is reported.
  QTRY_VERIFY(window_->findChild<QProcess*>() == nullptr);
  QCOMPARE(ended.count(), 0);
  QVERIFY(!FindControl<QPushButton>(window_.get(), "cmdSavePng")->isEnabled());
}

void PreviewWindowTest::failureIsShown_data() {
  QTest::addColumn<QByteArray>("script");
  QTest::addColumn<QString>("status");
  QTest::newRow("first error")
      << QByteArray(
             "echo 'Possible Parse Error: assumed_gamma not specified in this POV-Ray 3.7 or "
             "later'\n"
             "echo \"File 'preview.pov' line 38: Parse Error: No matching } in 'object', "
             "undeclared\" >&2\n"
             "echo ' identifier found instead' >&2\n"
             "echo 'Fatal error in parser: Cannot parse input.' >&2\nexit 1\n")
      << QString(
             "POV-Ray meldet: File 'preview.pov' line 38: Parse Error: No matching } in "
             "'object', undeclared identifier found instead");
  QTest::newRow("status") << QByteArray("exit 3\n")
                          << QString("POV-Ray endete mit Status 3 ohne Bild");
  QTest::newRow("no picture") << QByteArray("exit 0\n")
                              << QString("POV-Ray endete mit Status 0 ohne Bild");
  QTest::newRow("killed") << QByteArray("kill -9 $$\n")
                          << QString("POV-Ray wurde mit Signal 9 beendet");
}

void PreviewWindowTest::failureIsShown() {
  QFETCH(QByteArray, script);
  QFETCH(QString, status);
  StandIn(script);
  QSignalSpy ended(window_.get(), &frmVorschau::RenderEnded);
  window_->ShowRun(Convert());
  QVERIFY(ended.wait(10000));
  QCOMPARE(FindControl<QLabel>(window_.get(), "lblStatus")->text(), status);
  QVERIFY(FindControl<PreviewPicture>(window_.get(), "picVorschau")->image().isNull());
  QVERIFY(!FindControl<QPushButton>(window_.get(), "cmdSavePng")->isEnabled());
}

void PreviewWindowTest::povRayThatCannotStartIsNamed() {
  const QString path = dir_->path() + "/bin/povray";
  QVERIFY(WriteFile(path, "#!/no/such/shell\n"));
  QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  QSignalSpy ended(window_.get(), &frmVorschau::RenderEnded);
  window_->ShowRun(Convert());
  QVERIFY(ended.count() > 0 || ended.wait(10000));
  QCOMPARE(FindControl<QLabel>(window_.get(), "lblStatus")->text(),
           QString("POV-Ray konnte nicht gestartet werden"));
  QCOMPARE(LeftInTmp(), QStringList());
}

void PreviewWindowTest::sceneThatCannotBeWrittenIsNamed() {
  StandIn("exit 0\n");
  const tesslar::SceneRecord record = Convert();
  const QString notADirectory = dir_->path() + "/tmp file";
  QVERIFY(WriteFile(notADirectory, ""));
  qputenv("TMPDIR", QFile::encodeName(notADirectory));
  window_->ShowRun(record);
  const QString status = FindControl<QLabel>(window_.get(), "lblStatus")->text();
  QVERIFY2(status.startsWith("Vorschau nicht möglich: Datei ") &&
               status.endsWith(" kann nicht geschrieben werden: " +
                               QString("ein Teil des Pfads ist kein Verzeichnis")),
           qPrintable(status));
  QVERIFY(window_->findChild<QProcess*>() == nullptr);
}

void PreviewWindowTest::takeCameraWritesTheFittedScene() {
  tesslar::RunSettings fitted;
  fitted.scene.fitCamera = true;
  Convert(fitted);
  const QByteArray expected = ReadFile(Parts("scene.pov"));
  QVERIFY(expected.contains("#declare Tesslar_Center"));

  StandIn("exit 1\n");
  QSignalSpy ended(window_.get(), &frmVorschau::RenderEnded);
  window_->ShowRun(Convert());  // the fixed camera again
  QVERIFY(!ReadFile(Parts("scene.pov")).contains("Tesslar_Center"));
  QVERIFY(ended.wait(10000));
  auto* cmdTakeCamera = FindControl<QPushButton>(window_.get(), "cmdTakeCamera");
  QVERIFY(cmdTakeCamera->isEnabled());
  QTest::mouseClick(cmdTakeCamera, Qt::LeftButton);
  QCOMPARE(WithoutDate(ReadFile(Parts("scene.pov"))), WithoutDate(expected));
  QCOMPARE(FindControl<QLabel>(window_.get(), "lblStatus")->text(),
           QString("Kamera in scene.pov übernommen"));
  // No temporary file is left beside the scene.
  QCOMPARE(QDir(Parts()).entryList(QDir::Files | QDir::Hidden),
           QStringList({"a b.inc", "a b.stl", "scene.pov"}));
}

// GO in frmHaupt: the preview opens beside it after the run; the next GO stops its render.
void PreviewWindowTest::mainWindowOpensAndStopsThePreview() {
  StandIn("echo $$ >>\"$0.pids\"\nexec sleep 30\n");
  const QString previous = QDir::currentPath();
  QVERIFY(QDir::setCurrent(Plain()));
  auto owned = std::make_unique<frmHaupt>();
  frmHaupt& main = *owned;
  QDir::setCurrent(previous);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  auto* filIn = FindControl<tesslar::ui::FileList>(&main, "filIn");
  filIn->setFocus();
  QTest::keyClick(filIn, Qt::Key_A, Qt::ControlModifier);
  // A new name for each run: the dialog would ask before replacing a file.
  ModalAnswerer answerer([&](QWidget* modal, int earlier) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return modal->close(), void();
    ChooseFile(dialog, Plain(earlier == 0 ? "scene.pov" : "second.pov"));
  });
  const QString pids = dir_->path() + "/bin/povray.pids";

  QTest::mouseClick(FindControl<QPushButton>(&main, "cmdGo"), Qt::LeftButton);
  auto* preview = main.findChild<frmVorschau*>();
  QVERIFY(preview != nullptr);
  QVERIFY(preview->isVisible());
  QVERIFY(preview->isWindow());
  QCOMPARE(preview->windowTitle(), QString("Vorschau – scene.pov"));
  QVERIFY(main.screen()->availableGeometry().contains(preview->frameGeometry()));
  // The picture and its draft.
  QTRY_COMPARE(ReadFile(pids).count('\n'), 2);

  QTest::mouseClick(FindControl<QPushButton>(&main, "cmdGo"), Qt::LeftButton);
  QCOMPARE(main.findChildren<frmVorschau*>().size(), 1);  // reused
  QCOMPARE(preview->windowTitle(), QString("Vorschau – second.pov"));
  QTRY_COMPARE(ReadFile(pids).count('\n'), 4);
  const QList<QByteArray> started = ReadFile(pids).trimmed().split('\n');
  for (int i : {0, 1}) QVERIFY(!Alive(started[i].toLongLong()));
  for (int i : {2, 3}) QVERIFY(Alive(started[i].toLongLong()));
  // The first render's directories have gone; the second's go with the program.
  QCOMPARE(LeftInTmp().filter(QStringLiteral("tesslar-preview-")).size(), 2);
  owned.reset();
  for (int i : {2, 3}) QVERIFY(!Alive(started[i].toLongLong()));
  QVERIFY2(LeftInTmp().filter(QStringLiteral("tesslar-preview-")).isEmpty(),
           qPrintable(LeftInTmp().join(' ')));
}

// Without POV-Ray the preview opens all the same after a run that read a triangle, and
// its tab "POV-Ray" says why it has no picture; no message box interrupts the run. A
// cancelled run, or one that read no triangle, opens none.
void PreviewWindowTest::previewOpensWithoutPovRay() {
  qputenv("PATH", QFile::encodeName(dir_->path() + "/bin"));  // which holds no povray
  QVERIFY(frmVorschau::PovRayProgram().isEmpty());
  QVERIFY(WriteFile(Plain("leer.stl"), "solid leer\r\nendsolid leer\r\n"));
  const QString previous = QDir::currentPath();
  QVERIFY(QDir::setCurrent(Plain()));
  frmHaupt main;
  QDir::setCurrent(previous);
  main.show();
  auto* filIn = FindControl<tesslar::ui::FileList>(&main, "filIn");
  QStringList messages;
  int dialogs = 0;
  ModalAnswerer answerer([&](QWidget* modal, int) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) messages << box->text();
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return modal->close(), void();
    // Cancelled first, then two runs with names of their own.
    if (dialogs++ == 0) return dialog->reject();
    ChooseFile(dialog, Plain(dialogs == 2 ? "scene.pov" : "second.pov"));
  });
  auto* cmdGo = FindControl<QPushButton>(&main, "cmdGo");
  filIn->findItems("leer.stl", Qt::MatchExactly).value(0)->setSelected(true);
  QTest::mouseClick(cmdGo, Qt::LeftButton);
  QTest::mouseClick(cmdGo, Qt::LeftButton);
  QVERIFY(!ReadFile(Plain("scene.pov")).isEmpty());
  QVERIFY(main.findChild<frmVorschau*>() == nullptr);

  filIn->setFocus();
  QTest::keyClick(filIn, Qt::Key_A, Qt::ControlModifier);
  QTest::mouseClick(cmdGo, Qt::LeftButton);
  QVERIFY(!ReadFile(Plain("second.pov")).isEmpty());
  // The run's own messages only: the empty solid, in the two runs that read it.
  const QString empty = "Datei " + Plain("leer.stl") +
                        " ist fehlerhaft:\nZeile 1: Solid ohne "
                        "Dreiecke ausgelassen";
  QCOMPARE(messages, QStringList({empty, empty}));
  auto* preview = main.findChild<frmVorschau*>();
  QVERIFY(preview != nullptr);
  QVERIFY(preview->isVisible());
  QCOMPARE(preview->windowTitle(), QString("Vorschau – second.pov"));
  auto* picture = FindControl<PreviewPicture>(preview, "picVorschau");
  QVERIFY(picture->image().isNull());
  const QString missing(
      "Kein Bild: POV-Ray (das Programm povray) ist nicht installiert oder wird im Suchpfad "
      "(PATH) nicht gefunden.");
  QCOMPARE(picture->message(), missing);
  QCOMPARE(FindControl<QLabel>(preview, "lblStatus")->text(), missing);
  QVERIFY(!FindControl<QPushButton>(preview, "cmdSavePng")->isEnabled());
  QVERIFY(FindControl<QPushButton>(preview, "cmdTakeCamera")->isEnabled());
  QVERIFY(preview->findChild<QProcess*>() == nullptr);
  QCOMPARE(LeftInTmp(), QStringList());
}

// "Szene speichern" converts the shown run's files again, as they are now and whatever
// the main window selects meanwhile, into the run's scene without asking for it, with
// the panel's options, exactly as a run with them writes; the main window's counters
// show that run. GO goes on writing the plain scene.
void PreviewWindowTest::saveSceneConvertsTheRunAgainWithTheOptions() {
  StandIn("exit 1\n");
  QVERIFY(WriteFile(Plain("zwei.stl"), kPart));
  const QString previous = QDir::currentPath();
  QVERIFY(QDir::setCurrent(Plain()));
  frmHaupt main;
  QDir::setCurrent(previous);
  main.show();
  auto* filIn = FindControl<tesslar::ui::FileList>(&main, "filIn");
  filIn->setFocus();
  QTest::keyClick(filIn, Qt::Key_A, Qt::ControlModifier);
  ModalAnswerer answerer([&](QWidget* modal, int earlier) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return modal->close(), void();
    ChooseFile(dialog, Plain(earlier == 0 ? "scene.pov" : "second.pov"));
  });
  auto* cmdGo = FindControl<QPushButton>(&main, "cmdGo");
  QTest::mouseClick(cmdGo, Qt::LeftButton);
  auto* preview = main.findChild<frmVorschau*>();
  QVERIFY(preview != nullptr);
  auto* lblInDreieck = FindControl<QLabel>(&main, "lblInDreieck");
  QCOMPARE(lblInDreieck->text(), QString("2"));
  const QByteArray red = "pigment { color Red }";
  const QByteArray second =
      "pigment { " +
      QByteArray(tesslar::kScenePalette[1].text.data(),
                 static_cast<qsizetype>(tesslar::kScenePalette[1].text.size())) +
      " }";
  QVERIFY(!ReadFile(Plain("scene.pov")).contains("rotate"));
  QVERIFY(!ReadFile(Plain("scene.pov")).contains(second));

  filIn->clearSelection();
  QVERIFY(WriteFile(Plain("zwei.stl"),
                    QByteArray::fromStdString(tesslar::testing::BoxStl({0, 0, 0}, {10, 20, 30}))));
  for (const char* option : {"chkZUp", "chkMesh2", "chkColors"}) {
    FindControl<QCheckBox>(preview, option)->click();
  }
  QTest::mouseClick(FindControl<QPushButton>(preview, "cmdSaveScene"), Qt::LeftButton);
  QCOMPARE(answerer.Answered(), 1);
  QCOMPARE(lblInDreieck->text(), QString("13"));
  QCOMPARE(preview->windowTitle(), QString("Vorschau – scene.pov"));
  const QByteArray scene = ReadFile(Plain("scene.pov"));
  QVERIFY(scene.contains("  rotate -90*x\r\n"));
  QVERIFY(!scene.contains("scale"));
  QVERIFY(scene.contains(red) && scene.contains(second));
  const QStringList outputs{"scene.pov", "a b.inc", "zwei.inc"};
  QList<QByteArray> saved;
  for (const QString& name : outputs) saved << WithoutDate(ReadFile(Plain(name)));
  QVERIFY(saved[1].contains("mesh2 {") && saved[2].contains("mesh2 {"));

  tesslar::RunSettings settings;
  settings.scene.zUp = true;
  settings.output.mesh2 = settings.output.colors = true;
  tesslar::testing::RecordingObserver observer(QFile::encodeName(Plain("scene.pov")).toStdString());
  QCOMPARE(tesslar::ConversionRun(tesslar::RunEnvironment::System(), settings)
               .Execute(QFile::encodeName(Plain()).chopped(1).toStdString(),
                        {"a b.stl", "zwei.stl"}, observer)
               .status,
           tesslar::RunOutcome::Status::Completed);
  for (qsizetype i = 0; i < outputs.size(); ++i) {
    QVERIFY2(WithoutDate(ReadFile(Plain(outputs[i]))) == saved[i], qPrintable(outputs[i]));
  }

  filIn->setFocus();
  QTest::keyClick(filIn, Qt::Key_A, Qt::ControlModifier);
  QTest::mouseClick(cmdGo, Qt::LeftButton);
  QCOMPARE(answerer.Answered(), 2);
  QVERIFY(!ReadFile(Plain("second.pov")).contains("rotate"));
  QVERIFY(!ReadFile(Plain("second.pov")).contains(second));
  QVERIFY(!ReadFile(Plain("zwei.inc")).contains("mesh2"));
}

// The scene's entry of a mesh with its texture or material.
QByteArray Entry(const QByteArray& identifier, const QByteArray& texture) {
  return "      " + identifier + "\r\n      // to access every single Part \r\n      " + texture +
         "\r\n";
}

void PreviewWindowTest::saveSceneWritesTheLookAndMaterials_data() {
  QTest::addColumn<QString>("look");
  QTest::addColumn<QString>("forAll");
  QTest::addColumn<QByteArray>("firstEntry");
  QTest::addColumn<bool>("studio");
  QTest::newRow("Studio, aluminium, the box rubber")
      << "Studio"
      << "Aluminium" << QByteArray("material { Tesslar_Aluminium }") << true;
  QTest::newRow("classic, only the box rubber")
      << "klassisch"
      << "keines (Farben der Szene)" << QByteArray("texture { pigment { color Red } }") << false;
}

// "Szene speichern" converts again with the look, the material for all and the box's
// own: the scene as the converter writes it with them, the materials include beside it.
void PreviewWindowTest::saveSceneWritesTheLookAndMaterials() {
  QFETCH(QString, look);
  QFETCH(QString, forAll);
  QFETCH(QByteArray, firstEntry);
  QFETCH(bool, studio);
  StandIn("exit 1\n");
  QVERIFY(WriteFile(Plain("zwei.stl"),
                    QByteArray::fromStdString(tesslar::testing::BoxStl({0, 0, 0}, {10, 20, 30}))));
  const QString previous = QDir::currentPath();
  QVERIFY(QDir::setCurrent(Plain()));
  frmHaupt main;
  QDir::setCurrent(previous);
  main.show();
  auto* filIn = FindControl<tesslar::ui::FileList>(&main, "filIn");
  filIn->setFocus();
  QTest::keyClick(filIn, Qt::Key_A, Qt::ControlModifier);
  ModalAnswerer answerer([&](QWidget* modal, int) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return modal->close(), void();
    ChooseFile(dialog, Plain("scene.pov"));
  });
  QTest::mouseClick(FindControl<QPushButton>(&main, "cmdGo"), Qt::LeftButton);
  auto* preview = main.findChild<frmVorschau*>();
  QVERIFY(preview != nullptr);
  QVERIFY(!ReadFile(Plain("scene.pov")).contains("material"));
  QVERIFY(!QFile::exists(Plain("tesslar_materials.inc")));

  FindControl<QComboBox>(preview, "cboLook")->setCurrentText(look);
  FindControl<QComboBox>(preview, "cboMaterial")->setCurrentText(forAll);
  auto* tblMaterials = FindControl<QTableWidget>(preview, "tblMaterials");
  QCOMPARE(tblMaterials->rowCount(), 2);
  QCOMPARE(tblMaterials->item(0, 0)->text(), QString("part"));
  QCOMPARE(tblMaterials->item(1, 0)->text(), QString("box"));
  qobject_cast<QComboBox*>(tblMaterials->cellWidget(1, 1))->setCurrentText("Gummi");
  QTest::mouseClick(FindControl<QPushButton>(preview, "cmdSaveScene"), Qt::LeftButton);
  QCOMPARE(answerer.Answered(), 1);

  const QByteArray scene = ReadFile(Plain("scene.pov"));
  QVERIFY(scene.contains("#include \"tesslar_materials.inc\"\r\n"));
  QCOMPARE(scene.contains("background {"), studio);
  QCOMPARE(scene.contains("sky_sphere {"), !studio);
  QVERIFY(scene.contains(Entry("SW_Mesh_1", firstEntry)));
  QVERIFY(scene.contains(Entry("SW_Mesh_2", "material { Tesslar_Gummi }")));
  QVERIFY(ReadFile(Plain("tesslar_materials.inc")).contains("#declare Tesslar_Gummi = material {"));
  const QByteArray saved = WithoutDate(scene);

  tesslar::RunSettings settings;
  settings.scene.fitCamera = true;
  settings.scene.look = studio ? tesslar::SceneLook::Studio : tesslar::SceneLook::Classic;
  settings.scene.material = tesslar::MaterialNamed(forAll.toLower().toStdString());
  settings.scene.solidMaterials = {{"box", tesslar::Material::Rubber}};
  tesslar::testing::RecordingObserver observer(QFile::encodeName(Plain("scene.pov")).toStdString());
  QCOMPARE(tesslar::ConversionRun(tesslar::RunEnvironment::System(), settings)
               .Execute(QFile::encodeName(Plain()).chopped(1).toStdString(),
                        {"a b.stl", "zwei.stl"}, observer)
               .status,
           tesslar::RunOutcome::Status::Completed);
  QCOMPARE(WithoutDate(ReadFile(Plain("scene.pov"))), saved);
}

void PreviewWindowTest::unitLengthGivesTheScale_data() {
  QTest::addColumn<double>("length");
  QTest::addColumn<QString>("unit");
  QTest::addColumn<double>("scale");  // 0: none in the scene
  QTest::newRow("mm") << 1.0 << "mm" << 0.0;
  QTest::newRow("cm") << 1.0 << "cm" << 10.0;
  QTest::newRow("m") << 1.0 << "m" << 1000.0;
  QTest::newRow("inch") << 1.0 << "Zoll" << 25.4;
  QTest::newRow("two inches") << 2.0 << "Zoll" << 50.8;
  QTest::newRow("a tenth of a mm") << 0.1 << "mm" << 0.1;
  QTest::newRow("0.3 inch, not 7.619999999999999") << 0.3 << "Zoll" << 7.62;
  QTest::newRow("a thousandth of a m") << 0.001 << "m" << 0.0;
}

// The length of the STL files' unit gives the scene's scale, in millimetres, for the
// view and for the run of "Szene speichern".
void PreviewWindowTest::unitLengthGivesTheScale() {
  QFETCH(double, length);
  QFETCH(QString, unit);
  QFETCH(double, scale);
  auto* panel = FindControl<tesslar::ui::OptionsPanel>(window_.get(), "grpSzene");
  auto* cboUnit = FindControl<QComboBox>(panel, "cboUnit");
  QCOMPARE(cboUnit->currentText(), QString("mm"));
  QSignalSpy placed(panel, &tesslar::ui::OptionsPanel::PlacementChanged);
  FindControl<QDoubleSpinBox>(panel, "spnUnitLength")->setValue(length);
  cboUnit->setCurrentIndex(cboUnit->findText(unit));
  QVERIFY(placed.count() > 0 || (length == 1 && unit == "mm"));
  const std::optional<double> expected = scale == 0 ? std::nullopt : std::optional(scale);
  QCOMPARE(panel->Placement().scale, expected);
  QCOMPARE(panel->Settings().scene.scale, expected);
}

void PreviewWindowTest::newRunClearsThePreview_data() {
  QTest::addColumn<QByteArray>("script");
  QTest::addColumn<QString>("shown");
  QTest::newRow("picture")
      << QByteArray(
             "for a; do case \"$a\" in +O*) cp \"$TESSLAR_TEST_PICTURE\" \"${a#+O}\";; "
             "esac; done\n")
      << QString("Fertig");
  QTest::newRow("error") << QByteArray("exit 3\n")
                         << QString("POV-Ray endete mit Status 3 ohne Bild");
}

// What the preview shows of the last run goes as the next run starts: while its scene is
// asked for, and after it is cancelled.
void PreviewWindowTest::newRunClearsThePreview() {
  QFETCH(QByteArray, script);
  QFETCH(QString, shown);
  StandIn(script);
  const QString previous = QDir::currentPath();
  QVERIFY(QDir::setCurrent(Plain()));
  frmHaupt main;
  QDir::setCurrent(previous);
  main.show();
  auto* filIn = FindControl<tesslar::ui::FileList>(&main, "filIn");
  filIn->setFocus();
  QTest::keyClick(filIn, Qt::Key_A, Qt::ControlModifier);
  frmVorschau* preview = nullptr;
  struct {
    bool picture = true;
    QString status = "not asked";
  } during;
  ModalAnswerer answerer([&](QWidget* modal, int earlier) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return modal->close(), void();
    if (earlier == 0) {
      return ChooseFile(dialog, Plain("scene.pov"));
    }
    during = {!FindControl<PreviewPicture>(preview, "picVorschau")->image().isNull(),
              FindControl<QLabel>(preview, "lblStatus")->text()};
    dialog->reject();
  });

  QTest::mouseClick(FindControl<QPushButton>(&main, "cmdGo"), Qt::LeftButton);
  preview = main.findChild<frmVorschau*>();
  QVERIFY(preview != nullptr);
  QSignalSpy ended(preview, &frmVorschau::RenderEnded);
  QVERIFY(ended.wait(10000));
  auto* lblStatus = FindControl<QLabel>(preview, "lblStatus");
  auto* picVorschau = FindControl<PreviewPicture>(preview, "picVorschau");
  QCOMPARE(lblStatus->text(), shown);
  QCOMPARE(!picVorschau->image().isNull(), shown == "Fertig");

  QTest::mouseClick(FindControl<QPushButton>(&main, "cmdGo"), Qt::LeftButton);
  QCOMPARE(answerer.Answered(), 2);
  QVERIFY(!during.picture);
  QCOMPARE(during.status, QString());
  QVERIFY(picVorschau->image().isNull());
  QCOMPARE(lblStatus->text(), QString());
  QCOMPARE(FindControl<QProgressBar>(preview, "proRender")->value(), 0);
  QVERIFY(!FindControl<QPushButton>(preview, "cmdSavePng")->isEnabled());
}

// Renders the red stand-in picture into the preview and waits for it.
void PreviewWindowTest::ShowPicture() {
  StandIn("for a; do case \"$a\" in +O*) cp \"$TESSLAR_TEST_PICTURE\" \"${a#+O}\";; esac; done\n");
  QSignalSpy ended(window_.get(), &frmVorschau::RenderEnded);
  window_->ShowRun(Convert());
  QVERIFY(ended.wait(10000));
  QVERIFY(FindControl<QPushButton>(window_.get(), "cmdSavePng")->isEnabled());
}

void PreviewWindowTest::savePngBesideTheScene_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("saved");
  QTest::newRow("no ending") << "bild"
                             << "bild.png";
  QTest::newRow("another ending") << "bild.v2"
                                  << "bild.v2.png";
  QTest::newRow("in capitals") << "Bild.PNG"
                               << "Bild.PNG";
}

// The dialog proposes the scene's name with .png in the scene's directory; a name
// without .png gets it; the status line names the file written.
void PreviewWindowTest::savePngBesideTheScene() {
  QFETCH(QString, typed);
  QFETCH(QString, saved);
  ShowPicture();
  struct {
    QString directory;
    QStringList proposed;
  } dialog;
  ModalAnswerer answerer([&](QWidget* modal, int) {
    auto* cdlSavePng = qobject_cast<QFileDialog*>(modal);
    if (cdlSavePng == nullptr) return modal->close(), void();
    dialog = {cdlSavePng->directory().absolutePath(), cdlSavePng->selectedFiles()};
    ChooseFile(cdlSavePng, Plain(typed));
  });
  QTest::mouseClick(FindControl<QPushButton>(window_.get(), "cmdSavePng"), Qt::LeftButton);

  QCOMPARE(answerer.Answered(), 1);
  QCOMPARE(dialog.directory, Parts().chopped(1));
  QCOMPARE(dialog.proposed, QStringList({Parts("scene.png")}));
  const QImage written(Plain(saved), "PNG");
  QCOMPARE(written.size(), QSize(64, 48));
  QCOMPARE(written.pixelColor(10, 10), QColor(Qt::red));
  QCOMPARE(FindControl<QLabel>(window_.get(), "lblStatus")->text(),
           "Bild gespeichert: " + Plain(saved));
}

// The dialog asks about the name it was given; the one with .png added is asked here.
void PreviewWindowTest::savePngAsksBeforeReplacingWhatTheDialogDidNotName() {
  ShowPicture();
  QVERIFY(WriteFile(Plain("bild.v2.png"), "older"));
  QString question;
  ModalAnswerer answerer([&](QWidget* modal, int) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      question = box->text();
      return box->button(QMessageBox::No)->click();
    }
    auto* cdlSavePng = qobject_cast<QFileDialog*>(modal);
    if (cdlSavePng == nullptr) return modal->close(), void();
    ChooseFile(cdlSavePng, Plain("bild.v2"));
  });
  QTest::mouseClick(FindControl<QPushButton>(window_.get(), "cmdSavePng"), Qt::LeftButton);

  QCOMPARE(answerer.Answered(), 2);
  QCOMPARE(question, "Datei " + Plain("bild.v2.png") + " gibt es schon. Soll sie ersetzt werden?");
  QCOMPARE(ReadFile(Plain("bild.v2.png")), QByteArray("older"));
  QCOMPARE(FindControl<QLabel>(window_.get(), "lblStatus")->text(), QString("Fertig"));
}

// A transparent picture is saved with its alpha: clear, half and opaque stay so.
void PreviewWindowTest::savePngKeepsTheAlpha() {
  QImage transparent(64, 48, QImage::Format_ARGB32);
  transparent.fill(QColor(0, 0, 0, 0));
  transparent.setPixelColor(30, 20, QColor(200, 10, 10, 255));
  transparent.setPixelColor(40, 20, QColor(0, 0, 0, 128));
  QVERIFY(transparent.save(dir_->path() + "/picture.png"));
  ShowPicture();
  ModalAnswerer answerer([&](QWidget* modal, int) {
    auto* cdlSavePng = qobject_cast<QFileDialog*>(modal);
    if (cdlSavePng == nullptr) return modal->close(), void();
    ChooseFile(cdlSavePng, Plain("bild.png"));
  });
  QTest::mouseClick(FindControl<QPushButton>(window_.get(), "cmdSavePng"), Qt::LeftButton);
  QCOMPARE(answerer.Answered(), 1);
  const QImage written(Plain("bild.png"), "PNG");
  QVERIFY(written.hasAlphaChannel());
  QCOMPARE(written.pixelColor(0, 0).alpha(), 0);
  QCOMPARE(written.pixelColor(30, 20), QColor(200, 10, 10, 255));
  QCOMPARE(written.pixelColor(40, 20).alpha(), 128);
}

std::unique_ptr<frmHaupt> PreviewWindowTest::MainInPlain() {
  const QString previous = QDir::currentPath();
  if (!QDir::setCurrent(Plain())) qFatal("no plain directory");
  auto main = std::make_unique<frmHaupt>();
  QDir::setCurrent(previous);
  main->show();
  answerer_ = std::make_unique<ModalAnswerer>([this](QWidget* modal, int) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) messages_ << box->text();
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return modal->close(), void();
    ChooseFile(dialog, Plain(QFileInfo::exists(Plain("scene.pov")) ? "second.pov" : "scene.pov"));
  });
  return main;
}

frmVorschau* PreviewWindowTest::GoAndFollow(frmHaupt& main, const QStringList& names) {
  auto* filIn = FindControl<tesslar::ui::FileList>(&main, "filIn");
  filIn->clearSelection();
  for (const QString& name : names) {
    filIn->findItems(name, Qt::MatchExactly).value(0)->setSelected(true);
  }
  QTest::mouseClick(FindControl<QPushButton>(&main, "cmdGo"), Qt::LeftButton);
  auto* preview = main.findChild<frmVorschau*>();
  if (preview == nullptr) qFatal("no preview");
  auto* chkFollow = FindControl<QCheckBox>(preview, "chkFollow");
  if (!chkFollow->isEnabled()) qFatal("chkFollow is off");
  if (!chkFollow->isChecked()) chkFollow->click();
  return preview;
}

// A file replaced by a rename is converted again while the box is on, as "Szene
// speichern" does with the panel's options; off (at first, and once turned off again),
// the saves go unconverted.
void PreviewWindowTest::followRunsAgainOnlyWhileTheBoxIsOn() {
  StandIn("exit 1\n");
  QVERIFY(WriteFile(Plain("zwei.stl"), kPart));
  const auto main = MainInPlain();
  auto* filIn = FindControl<tesslar::ui::FileList>(main.get(), "filIn");
  filIn->setFocus();
  QTest::keyClick(filIn, Qt::Key_A, Qt::ControlModifier);
  QTest::mouseClick(FindControl<QPushButton>(main.get(), "cmdGo"), Qt::LeftButton);
  auto* preview = main->findChild<frmVorschau*>();
  QVERIFY(preview != nullptr);
  auto* chkFollow = FindControl<QCheckBox>(preview, "chkFollow");
  QVERIFY(chkFollow->isEnabled());
  QVERIFY(!chkFollow->isChecked());
  auto* lblInDreieck = FindControl<QLabel>(main.get(), "lblInDreieck");
  QCOMPARE(lblInDreieck->text(), QString("2"));
  QSignalSpy asked(preview, &frmVorschau::SaveSceneRequested);

  QVERIFY(ReplaceByRename(Plain("zwei.stl"), Part(3)));
  WaitLongerThanTheQuietTime();
  QCOMPARE(asked.count(), 0);
  QCOMPARE(Triangles(ReadFile(Plain("zwei.inc"))), 1);

  FindControl<QCheckBox>(preview, "chkColors")->click();
  chkFollow->click();
  QVERIFY(ReplaceByRename(Plain("a b.stl"), Part(5)));
  // Both files as they are now, the one saved while the box was off too.
  QTRY_COMPARE_WITH_TIMEOUT(lblInDreieck->text(), QString("8"), 10000);
  QCOMPARE(asked.count(), 1);
  QCOMPARE(Triangles(ReadFile(Plain("a b.inc"))), 5);
  QCOMPARE(Triangles(ReadFile(Plain("zwei.inc"))), 3);
  QVERIFY(ReadFile(Plain("scene.pov")).contains("pigment { color Red }"));
  QCOMPARE(preview->windowTitle(), QString("Vorschau – scene.pov"));
  QCOMPARE(answerer_->Answered(), 1);  // the scene of GO only

  chkFollow->click();
  QVERIFY(ReplaceByRename(Plain("a b.stl"), kPart));
  WaitLongerThanTheQuietTime();
  QCOMPARE(asked.count(), 1);
  QCOMPARE(lblInDreieck->text(), QString("8"));
  QCOMPARE(Triangles(ReadFile(Plain("a b.inc"))), 5);
}

// A file written in place with a pause shorter than the quiet time is converted once,
// whole: a run of its first half would report the facet it cuts. Written so after it
// was replaced by a rename: the watch has moved to the file now under the name.
void PreviewWindowTest::followTakesASlowWriteOnceWhole() {
  StandIn("exit 1\n");
  const auto main = MainInPlain();
  frmVorschau* preview = GoAndFollow(*main, {"a b.stl"});
  QSignalSpy asked(preview, &frmVorschau::SaveSceneRequested);
  auto* lblInDreieck = FindControl<QLabel>(main.get(), "lblInDreieck");
  QVERIFY(ReplaceByRename(Plain("a b.stl"), Part(3)));
  QTRY_COMPARE_WITH_TIMEOUT(lblInDreieck->text(), QString("3"), 10000);

  const QByteArray part = Part(40);
  const qsizetype half = part.size() / 2;
  QFile file(Plain("a b.stl"));
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
  QCOMPARE(file.write(part.left(half)), half);
  QTest::qWait(static_cast<int>(tesslar::kWatchQuietTime.count() / 3));
  QCOMPARE(file.write(part.mid(half)), part.size() - half);
  file.close();

  QTRY_COMPARE_WITH_TIMEOUT(lblInDreieck->text(), QString("40"), 10000);
  WaitLongerThanTheQuietTime();
  QCOMPARE(asked.count(), 2);
  QCOMPARE(messages_, QStringList());
  QCOMPARE(Triangles(ReadFile(Plain("a b.inc"))), 40);
}

// A file deleted is told once in the status line, and the others are watched on; created
// again, it is converted.
void PreviewWindowTest::followTellsADeleteAndTakesTheFileBack() {
  StandIn("exit 1\n");
  QVERIFY(WriteFile(Plain("zwei.stl"), kPart));
  const auto main = MainInPlain();
  frmVorschau* preview = GoAndFollow(*main, {"a b.stl", "zwei.stl"});
  QSignalSpy ended(preview, &frmVorschau::RenderEnded);
  QVERIFY(ended.count() > 0 || ended.wait(10000));
  QSignalSpy asked(preview, &frmVorschau::SaveSceneRequested);
  auto* lblNote = FindControl<QLabel>(preview, "lblNote");

  QVERIFY(QFile::remove(Plain("zwei.stl")));
  QTRY_COMPARE_WITH_TIMEOUT(
      lblNote->text(),
      QString("zwei.stl wurde gelöscht; die übrigen Dateien werden weiter beobachtet"), 10000);
  QCOMPARE(asked.count(), 0);

  QVERIFY(WriteFile(Plain("zwei.stl"), Part(4)));
  auto* lblInDreieck = FindControl<QLabel>(main.get(), "lblInDreieck");
  QTRY_COMPARE_WITH_TIMEOUT(lblInDreieck->text(), QString("5"), 10000);
  QCOMPARE(asked.count(), 1);
  QCOMPARE(Triangles(ReadFile(Plain("zwei.inc"))), 4);
  QCOMPARE(messages_, QStringList());
}

// Closing the preview ends the watch; the next GO watches its own files, the box still on.
void PreviewWindowTest::followMovesToTheFilesOfTheNextRun() {
  StandIn("exit 1\n");
  QVERIFY(WriteFile(Plain("zwei.stl"), kPart));
  const auto main = MainInPlain();
  frmVorschau* preview = GoAndFollow(*main, {"a b.stl"});
  QSignalSpy asked(preview, &frmVorschau::SaveSceneRequested);
  preview->close();
  QVERIFY(ReplaceByRename(Plain("a b.stl"), Part(3)));
  WaitLongerThanTheQuietTime();
  QCOMPARE(asked.count(), 0);

  auto* filIn = FindControl<tesslar::ui::FileList>(main.get(), "filIn");
  filIn->clearSelection();
  filIn->findItems("zwei.stl", Qt::MatchExactly).value(0)->setSelected(true);
  QTest::mouseClick(FindControl<QPushButton>(main.get(), "cmdGo"), Qt::LeftButton);
  QVERIFY(preview->isVisible());
  QVERIFY(FindControl<QCheckBox>(preview, "chkFollow")->isChecked());
  QVERIFY(ReplaceByRename(Plain("a b.stl"), Part(4)));
  WaitLongerThanTheQuietTime();
  QCOMPARE(asked.count(), 0);

  QVERIFY(ReplaceByRename(Plain("zwei.stl"), Part(5)));
  auto* lblInDreieck = FindControl<QLabel>(main.get(), "lblInDreieck");
  QTRY_COMPARE_WITH_TIMEOUT(lblInDreieck->text(), QString("5"), 10000);
  QCOMPARE(asked.count(), 1);
  QCOMPARE(preview->windowTitle(), QString("Vorschau – second.pov"));
  QCOMPARE(Triangles(ReadFile(Plain("a b.inc"))), 1);  // as the first GO wrote it
}

// A save settled while a run goes on (here: while GO asks for its scene) is converted
// once that run has ended, with the panel's options, and not in the middle of it.
void PreviewWindowTest::followWaitsForTheRunThatGoesOn() {
  StandIn("exit 1\n");
  const auto main = MainInPlain();
  frmVorschau* preview = GoAndFollow(*main, {"a b.stl"});
  FindControl<QCheckBox>(preview, "chkMesh2")->click();
  QSignalSpy asked(preview, &frmVorschau::SaveSceneRequested);
  answerer_ = std::make_unique<ModalAnswerer>([&](QWidget* modal, int) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return modal->close(), void();
    if (!ReplaceByRename(Plain("a b.stl"), Part(3))) qFatal("cannot replace");
    QTRY_VERIFY_WITH_TIMEOUT(asked.count() == 1, 10000);
    ChooseFile(dialog, Plain("second.pov"));
  });
  QTest::mouseClick(FindControl<QPushButton>(main.get(), "cmdGo"), Qt::LeftButton);
  QCOMPARE(answerer_->Answered(), 1);
  QCOMPARE(asked.count(), 1);
  // GO wrote the plain include of the new version; the run it asked for then writes mesh2.
  QVERIFY(!ReadFile(Plain("second.pov")).isEmpty());
  QTRY_VERIFY_WITH_TIMEOUT(ReadFile(Plain("a b.inc")).contains("mesh2 {"), 10000);
  QCOMPARE(FindControl<QLabel>(main.get(), "lblInDreieck")->text(), QString("3"));
  QCOMPARE(preview->windowTitle(), QString("Vorschau – second.pov"));
}

// With a material chosen, each watched save updates the scene and the picture; the
// notes of those runs (the materials include kept) go to the status line and the list
// of messages, and no box opens.
void PreviewWindowTest::followWithAMaterialOpensNoBox() {
  StandIn("for a; do case \"$a\" in +O*) cp \"$TESSLAR_TEST_PICTURE\" \"${a#+O}\";; esac; done\n");
  const auto main = MainInPlain();
  frmVorschau* preview = GoAndFollow(*main, {"a b.stl"});
  auto* cboMaterial = FindControl<QComboBox>(preview, "cboMaterial");
  cboMaterial->setCurrentIndex(cboMaterial->findData(static_cast<int>(tesslar::Material::Steel)));
  auto* lblInDreieck = FindControl<QLabel>(main.get(), "lblInDreieck");
  auto* picVorschau = FindControl<PreviewPicture>(preview, "picVorschau");
  QSignalSpy ended(preview, &frmVorschau::RenderEnded);
  QVERIFY(ended.wait(10000));
  for (int facets : {3, 4, 5}) {
    const int renders = static_cast<int>(ended.count());
    QVERIFY(ReplaceByRename(Plain("a b.stl"), Part(facets)));
    QTRY_COMPARE_WITH_TIMEOUT(lblInDreieck->text(), QString::number(facets), 10000);
    QCOMPARE(Triangles(ReadFile(Plain("a b.inc"))), facets);
    QVERIFY(ReadFile(Plain("scene.pov")).contains("material { Tesslar_Stahl }"));
    QTRY_VERIFY_WITH_TIMEOUT(ended.count() > renders, 10000);
    QVERIFY(!picVorschau->image().isNull());
  }
  QCOMPARE(answerer_->Answered(), 1);  // GO's scene dialog only
  QCOMPARE(messages_, QStringList());
  const QString kept = "Die Materialdatei " + Plain("tesslar_materials.inc") +
                       " bleibt, wie sie ist; gelöscht, wird sie beim nächsten Lauf neu "
                       "geschrieben";
  QCOMPARE(FindControl<QLabel>(preview, "lblNote")->text(), kept);
  // The first save's run wrote the include, the two after it kept it.
  auto* lstMessages = FindControl<QListWidget>(preview, "lstMessages");
  QCOMPARE(lstMessages->count(), 2);
  QVERIFY(lstMessages->item(0)->text().endsWith(kept));
  auto* cmdMessages = FindControl<QPushButton>(preview, "cmdMessages");
  QCOMPARE(cmdMessages->text(), QString("Me&ldungen (2)"));
  QVERIFY(!lstMessages->isVisible());
  cmdMessages->click();
  QVERIFY(lstMessages->isVisible());
}

// "Szene speichern" asked while GO's run goes on (here: while it asks for its scene)
// waits for it and then converts the files into GO's scene with the preview's options:
// each scene is whole as one run wrote it, the earlier one untouched, no render left.
void PreviewWindowTest::saveSceneDuringGoWaitsForIt() {
  StandIn("echo $$ >>\"$0.pids\"\nexec sleep 30\n");
  const auto main = MainInPlain();
  frmVorschau* preview = GoAndFollow(*main, {"a b.stl"});
  FindControl<QCheckBox>(preview, "chkFollow")->click();  // off: the click alone asks
  const QByteArray first = ReadFile(Plain("scene.pov"));
  FindControl<QCheckBox>(preview, "chkMesh2")->click();
  QSignalSpy asked(preview, &frmVorschau::SaveSceneRequested);
  const QString pids = dir_->path() + "/bin/povray.pids";
  QTRY_COMPARE(ReadFile(pids).count('\n'), 2);
  answerer_ = std::make_unique<ModalAnswerer>([&](QWidget* modal, int) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return modal->close(), void();
    if (!WriteFile(Plain("a b.stl"), Part(3))) qFatal("cannot write");
    FindControl<QPushButton>(preview, "cmdSaveScene")->click();
    ChooseFile(dialog, Plain("second.pov"));
  });
  QTest::mouseClick(FindControl<QPushButton>(main.get(), "cmdGo"), Qt::LeftButton);
  QCOMPARE(asked.count(), 1);
  QTRY_VERIFY_WITH_TIMEOUT(ReadFile(Plain("a b.inc")).contains("mesh2 {"), 10000);
  QCOMPARE(ReadFile(Plain("scene.pov")), first);
  const QByteArray second = WithoutDate(ReadFile(Plain("second.pov")));
  const QByteArray include = WithoutDate(ReadFile(Plain("a b.inc")));

  tesslar::RunSettings settings;
  settings.output.mesh2 = true;
  tesslar::testing::RecordingObserver observer(
      QFile::encodeName(Plain("second.pov")).toStdString());
  QCOMPARE(tesslar::ConversionRun(tesslar::RunEnvironment::System(), settings)
               .Execute(QFile::encodeName(Plain()).chopped(1).toStdString(), {"a b.stl"}, observer)
               .status,
           tesslar::RunOutcome::Status::Completed);
  QCOMPARE(WithoutDate(ReadFile(Plain("second.pov"))), second);
  QCOMPARE(WithoutDate(ReadFile(Plain("a b.inc"))), include);
  QVERIFY(include.contains("face_indices"));
  // Each render but the last was ended, with its draft; only the last one's directories
  // are there.
  QTRY_VERIFY(ReadFile(pids).count('\n') >= 4);
  const QList<QByteArray> started = ReadFile(pids).trimmed().split('\n');
  for (qsizetype i = 0; i + 2 < started.size(); ++i) QVERIFY(!Alive(started[i].toLongLong()));
  QCOMPARE(LeftInTmp().filter(QStringLiteral("tesslar-preview-")).size(), 2);
  preview->close();
  for (qsizetype i = started.size() - 2; i < started.size(); ++i) {
    QVERIFY(!Alive(started[i].toLongLong()));
  }
  QVERIFY(LeftInTmp().filter(QStringLiteral("tesslar-preview-")).isEmpty());
}

// The materials listed as nouns, in the box for all and in each solid's; "Hintergrund
// transparent" renders with the alpha channel and tells the scene so.
void PreviewWindowTest::materialNamesAndTransparency() {
  // The draft and the picture run side by side: each POV-Ray keeps its words in a file
  // of its own.
  StandIn("printf '%s\\n' \"$@\" >\"$0.arguments.$$\"\nexit 1\n");
  QDir bin(dir_->path() + "/bin");
  // The words of the picture's POV-Ray, the one of the picture's full width.
  const auto pictureArguments = [&] {
    QList<QByteArray> picture;
    for (const QString& name : bin.entryList({"povray.arguments.*"}, QDir::Files)) {
      const QList<QByteArray> words = ReadFile(bin.filePath(name)).split('\n');
      if (words.contains("+W1280")) picture = words;
    }
    return picture;
  };
  QSignalSpy ended(window_.get(), &frmVorschau::RenderEnded);
  window_->ShowRun(Convert());
  QVERIFY(ended.wait(10000));
  const QStringList nouns{"Stahl", "Aluminium", "Chrom", "Messing", "Kunststoff", "Gummi", "Glas"};
  const auto items = [](const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
  };
  QCOMPARE(items(FindControl<QComboBox>(window_.get(), "cboMaterial")),
           QStringList{"keines (Farben der Szene)"} + nouns);
  auto* tblMaterials = FindControl<QTableWidget>(window_.get(), "tblMaterials");
  QCOMPARE(items(qobject_cast<QComboBox*>(tblMaterials->cellWidget(0, 1))),
           QStringList{"wie alle"} + nouns);
  QCOMPARE(FindControl<QSpinBox>(window_.get(), "spnCrease")->text(), QString("30°"));
  const QList<QByteArray> opaque = pictureArguments();
  QVERIFY(!opaque.isEmpty());
  QVERIFY(!opaque.contains("+UA"));

  FindControl<QCheckBox>(window_.get(), "chkTransparent")->click();
  for (const QString& name : bin.entryList({"povray.arguments.*"}, QDir::Files)) {
    QVERIFY(bin.remove(name));
  }
  window_->ShowRun(Convert());
  QVERIFY(ended.wait(10000));
  const QList<QByteArray> given = pictureArguments();
  QVERIFY(given.contains("+UA"));
  QVERIFY(given.contains("Declare=Tesslar_Transparent=1"));
}

void PreviewWindowTest::realRender() {
  qputenv("PATH", path_);
  if (frmVorschau::PovRayProgram().isEmpty()) QSKIP("povray is not installed");
  QSignalSpy ended(window_.get(), &frmVorschau::RenderEnded);
  window_->ShowRun(Convert());
  QVERIFY(ended.wait(60000));
  const QImage image = FindControl<PreviewPicture>(window_.get(), "picVorschau")->image();
  QCOMPARE(image.size(), QSize(1280, 960));
  int red = 0;
  for (int y = 0; y < image.height(); y += 4) {
    for (int x = 0; x < image.width(); x += 4) {
      const QColor c = image.pixelColor(x, y);
      red += c.red() > 60 && c.red() > 2 * c.green() && c.red() > 2 * c.blue();
    }
  }
  QVERIFY2(red > 40 * 30 / 10, qPrintable(QString::number(red)));  // a tenth of the picture
  QCOMPARE(LeftInTmp(), QStringList());
}

// The window ended by a signal while it renders: a process of its own runs it (see main),
// as the program does, with the cleanup installed at its start.
void PreviewWindowTest::signalEndsPovRayAndRemovesTheDirectory_data() {
  QTest::addColumn<int>("signal");
  QTest::newRow("SIGTERM") << SIGTERM;
  QTest::newRow("SIGINT") << SIGINT;
  QTest::newRow("SIGHUP") << SIGHUP;
}

void PreviewWindowTest::signalEndsPovRayAndRemovesTheDirectory() {
  QFETCH(int, signal);
  StandIn(
      "printf x >preview.pov-state\necho $$ >\"$0.pid.new\"\nmv \"$0.pid.new\" \"$0.pid\"\n"
      "exec sleep 60\n");
  QProcess window;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TESSLAR_TEST_WINDOW_OF"), Parts());
  window.setProcessEnvironment(environment);
  window.start(QCoreApplication::applicationFilePath(), {});
  QVERIFY(window.waitForStarted());
  QTRY_VERIFY_WITH_TIMEOUT(!ReadFile(dir_->path() + "/bin/povray.pid").isEmpty(), 20000);
  const qint64 pid = ReadFile(dir_->path() + "/bin/povray.pid").trimmed().toLongLong();
  QVERIFY(Alive(pid));
  // The picture's and the draft's.
  QVERIFY2(LeftInTmp().filter(QStringLiteral("tesslar-preview-")).size() == 2,
           qPrintable(LeftInTmp().join(' ')));

  QCOMPARE(::kill(static_cast<pid_t>(window.processId()), signal), 0);
  QVERIFY(window.waitForFinished(10000));
  QCOMPARE(window.exitStatus(), QProcess::CrashExit);
  QCOMPARE(window.exitCode(), signal);
  QVERIFY(!Alive(pid));
  // Qt's runtime directory of the window's process stays.
  QVERIFY2(LeftInTmp().filter(QStringLiteral("tesslar-preview-")).isEmpty(),
           qPrintable(LeftInTmp().join(' ')));
}

// With TESSLAR_TEST_WINDOW_OF set to a directory with "a b.stl", the test program shows
// the preview of its run instead of running the tests.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QByteArray parts = qgetenv("TESSLAR_TEST_WINDOW_OF");
  if (!parts.isEmpty()) {
    tesslar::InstallInterruptCleanup();
    tesslar::RunSettings options;
    options.collectExtents = true;
    tesslar::testing::RecordingObserver observer((parts + "scene.pov").toStdString());
    const tesslar::RunOutcome outcome =
        tesslar::ConversionRun(tesslar::RunEnvironment::System(), options)
            .Execute(parts.chopped(1).toStdString(), {"a b.stl"}, observer);
    frmVorschau window;
    window.ShowRun(outcome.scene);
    return QApplication::exec();
  }
  PreviewWindowTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "preview_window_test.moc"
