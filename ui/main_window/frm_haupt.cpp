#include "frm_haupt.h"

#include <filesystem>
#include <vector>

#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "directory_list.h"
#include "drive_list.h"
#include "file_list.h"
#include "frm_about.h"
#include "frm_vorschau.h"
#include "name_filters.h"
#include "no_dialog_settings.h"
#include "progress_bar.h"
#include "qt_glue.h"
#include "run_input_filter.h"
#include "tesslar/conversion_run.h"
#include "tesslar/file_system.h"
#include "tesslar/selection.h"

namespace {

using tesslar::ui::FromUtf8;
using tesslar::ui::PathBytes;
using tesslar::ui::ProgramTitle;
using tesslar::ui::RunInputFilter;
using tesslar::ui::ShownPath;

const std::array<QString, 3> kFilterPatterns = {QStringLiteral("*.*"), QStringLiteral("*.stl"),
                                                QStringLiteral("*.inc")};

// Paths and file names are bytes; Qt decodes them as the file system does.

template <class Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

QGroupBox* NewFrame(QWidget* parent, const char* caption) {
  return new QGroupBox(FromUtf8(caption), parent);
}

// A caption beside a display label, right-aligned. Where the font in use is wider than
// the one the window was laid out with, it grows to the left to keep its text whole.
QLabel* NewCaption(QWidget* parent, const char* name, const char* text, int left, int top,
                   int width, int height) {
  auto* label = Place(new QLabel(FromUtf8(text), parent), name, left, top, width, height);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  const int needed = label->sizeHint().width();
  if (needed > width) label->setGeometry(left + width - needed, top, needed, height);
  return label;
}

// One of the seven labels that show the run and the selection: sunken single border,
// no text at first, file names shown as they are (never as markup).
QLabel* NewDisplay(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* label = Place(new QLabel(parent), name, left, top, width, height);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setLineWidth(1);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

// Frame1's caption: "MS Sans Serif" 8.25 pt bold where it is installed, else the
// default family in bold at that size.
QFont CaptionFont() {
  QFont font = QApplication::font();
  if (QFontDatabase::families().contains(QStringLiteral("MS Sans Serif"))) {
    font.setFamily(QStringLiteral("MS Sans Serif"));
  }
  font.setPointSizeF(8.25);
  font.setWeight(QFont::Bold);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

}  // namespace

frmHaupt::frmHaupt(QWidget* parent) : QWidget(parent), inputFilter_(new RunInputFilter(this)) {
  tesslar::ui::KeepNoDialogSettings();
  setObjectName(QStringLiteral("frmHaupt"));
  setWindowTitle(ProgramTitle() + QStringLiteral(" Konverter"));
  setWindowIcon(QIcon(tesslar::ui::ProgramIcon()));
  resize(464, 460);
  CreateControls();
  Form_Load();
}

frmHaupt::~frmHaupt() = default;

void frmHaupt::CreateControls() {
  using namespace tesslar::ui;

  Frame3 =
      Place(NewFrame(this, "STL-Dateien zum Konvertieren auswählen "), "Frame3", 8, 8, 449, 177);
  drvIn = Place(new DriveList(Frame3), "drvIn", 16, 16, 145, 21);
  dirIn = Place(new DirectoryList(Frame3), "dirIn", 16, 40, 145, 126);
  static constexpr std::array<std::array<int, 2>, 3> kOptionPlaces = {
      {{176, 65}, {248, 73}, {320, 65}}};
  for (std::size_t i = 0; i < 3; ++i) {
    const QString name = QStringLiteral("optInFilter%1").arg(i);
    optInFilter[i] = new QRadioButton(kFilterPatterns[i], Frame3);
    optInFilter[i]->setObjectName(name);
    optInFilter[i]->setGeometry(kOptionPlaces[i][0], 16, kOptionPlaces[i][1], 25);
  }
  // Only "*.stl" can be chosen.
  optInFilter[0]->setEnabled(false);
  optInFilter[2]->setEnabled(false);
  filIn = Place(new FileList(Frame3), "filIn", 168, 40, 273, 123);

  Frame2 = Place(NewFrame(this, "STL-Datei (IN) konvertieren nach POV-Datei (OUT)"), "Frame2", 8,
                 192, 449, 105);
  NewCaption(Frame2, "Label2", "Pfad", 8, 24, 65, 17);
  lblInPath = NewDisplay(Frame2, "lblInPath", 80, 24, 361, 17);
  NewCaption(Frame2, "lblIn1", "Name (STL)", 16, 56, 57, 17);
  lblInName = NewDisplay(Frame2, "lblInName", 80, 56, 161, 17);
  NewCaption(Frame2, "Label5", "Anzahl", 272, 56, 33, 17);
  lblInAnzahl = NewDisplay(Frame2, "lblInAnzahl", 312, 56, 129, 17);
  // Sizes itself to its text, keeping its right edge beside lblOutName.
  QLabel* label1 = NewCaption(Frame2, "Label1", "POV", 51, 80, 22, 13);
  const QSize needed = label1->sizeHint();
  label1->setGeometry(51 + 22 - needed.width(), 80, needed.width(), needed.height());
  lblOutName = NewDisplay(Frame2, "lblOutName", 80, 80, 161, 17);
  NewCaption(Frame2, "lblIn2", "Größe", 272, 80, 33, 17);
  lblInLen = NewDisplay(Frame2, "lblInLen", 312, 80, 129, 17);

  Frame1 = Place(NewFrame(this, " Prozessfortschritt "), "Frame1", 8, 304, 449, 113);
  NewCaption(Frame1, "lblIn3", "verarbeitete Zeilen", 8, 24, 145, 17);
  lblInRows = NewDisplay(Frame1, "lblInRows", 160, 24, 161, 17);
  NewCaption(Frame1, "Label4", "Anzahl Dreiecke", 8, 48, 145, 17);
  lblInDreieck = NewDisplay(Frame1, "lblInDreieck", 160, 48, 161, 17);
  cmdGo = Place(new QPushButton(QStringLiteral("GO"), Frame1), "cmdGo", 352, 24, 73, 41);
  cmdGo->setToolTip(QStringLiteral("Öffnet Input-Datei"));
  proOut = Place(new ProgressBar(Frame1), "proOut", 8, 80, 433, 25);
  // The bold caption is Frame1's own; what it holds keeps the default font.
  Frame1->setFont(CaptionFont());
  for (QWidget* child : Frame1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    QFont own = QApplication::font(child);
    own.setResolveMask(QFont::AllPropertiesResolved);  // inherit nothing of Frame1's
    child->setFont(own);
  }

  cmdInfo = Place(new QPushButton(QStringLiteral("über ") + ProgramTitle(), this), "cmdInfo", 8,
                  424, 137, 25);
  cmdExit = Place(new QPushButton(QStringLiteral("Beenden"), this), "cmdExit", 328, 424, 129, 25);

  setTabOrder(cmdGo, cmdExit);
  setTabOrder(cmdExit, cmdInfo);
  setTabOrder(cmdInfo, drvIn);
  setTabOrder(drvIn, dirIn);
  setTabOrder(dirIn, filIn);
  setTabOrder(filIn, optInFilter[0]);
  setTabOrder(optInFilter[0], optInFilter[1]);
  setTabOrder(optInFilter[1], optInFilter[2]);

  connect(drvIn, &DriveList::DrivePicked, this, &frmHaupt::drvIn_Change);
  connect(dirIn, &DirectoryList::PathChanged, this, &frmHaupt::dirIn_Change);
  connect(dirIn, &DirectoryList::PathRefused, this, &frmHaupt::dirIn_Refused);
  for (std::size_t i = 0; i < 3; ++i) {
    connect(optInFilter[i], &QRadioButton::toggled, this, [this, i](bool checked) {
      if (checked) optInFilter_Click(i);
    });
  }
  connect(filIn, &QListWidget::itemSelectionChanged, this, &frmHaupt::filIn_Click);
  connect(cmdGo, &QPushButton::clicked, this, &frmHaupt::cmdGo_Click);
  connect(cmdInfo, &QPushButton::clicked, this, &frmHaupt::cmdInfo_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmHaupt::cmdExit_Click);
}

void frmHaupt::Form_Load() {
  // The lists start in the process's current directory; setting it runs the directory
  // change, which fills the file list and shows the path.
  std::error_code error;
  const std::string start = std::filesystem::current_path(error).string();
  if (error || dirIn->SetPath(start)) dirIn->SetPath("/");  // gone or unreadable

  optInFilter[1]->setChecked(true);  // runs the filter choice: "*.stl"
  lblInPath->setText(ShownPath(dirIn->Path()));
  for (QLabel* label : {lblInName, lblOutName, lblInAnzahl, lblInLen, lblInRows, lblInDreieck}) {
    label->clear();
  }
  proOut->SetValue(proOut->Min());
  cmdGo->setFocus();
}

void frmHaupt::drvIn_Change() {
  const std::string drive = drvIn->Drive();
  if (const std::error_code error = dirIn->SetPath(drive)) {
    // Not ready: the lists stay where they were.
    drvIn->ShowVolumeOf(dirIn->Path());
    dirIn_Refused(drive, error);
  }
}

void frmHaupt::dirIn_Change() {
  filIn->SetDirectory(dirIn->Path());
  lblInPath->setText(ShownPath(dirIn->Path()));
  lblInAnzahl->clear();
  drvIn->ShowVolumeOf(dirIn->Path());
}

void frmHaupt::dirIn_Refused(const std::string& path, const std::error_code& error) {
  ShowWarning("Verzeichnis " + path +
              " kann nicht geöffnet werden: " + tesslar::SystemReason(error));
}

void frmHaupt::optInFilter_Click(std::size_t index) { filIn->SetPattern(kFilterPatterns[index]); }

void frmHaupt::filIn_Click() {
  // A file gone since the list was filled counts with size 0.
  const tesslar::SelectionSummary selection =
      tesslar::SummarizeSelection(dirIn->Path(), filIn->SelectedNames());
  lblInAnzahl->setText(QString::number(selection.files));
  lblInLen->setText(QString::number(selection.bytes));
  proOut->SetMin(0.0f);
  proOut->SetMax(static_cast<float>(selection.ProgressRange()));
}

void frmHaupt::cmdGo_Click() { Convert(dirIn->Path(), filIn->SelectedNames(), {}, {}, false); }

void frmHaupt::vorschau_SaveScene(const tesslar::ui::SceneRequest& request) {
  if (converting_) {
    followUp_ = std::make_unique<tesslar::ui::SceneRequest>(request);
    return;
  }
  Convert(request.directory, request.names, request.settings, request.scenePath, true);
}

void frmHaupt::Convert(const std::string& directory, const std::vector<std::string>& names,
                       tesslar::RunSettings options, const std::string& scenePath,
                       bool forPreview) {
  // A new run stops the preview's render and clears its last picture; the run collects
  // the extents that the preview's camera needs and the triangles its view draws, and
  // the preview shows the completed run, its pictures rendered from faster copies of
  // the large includes.
  if (vorschau_ != nullptr) vorschau_->ClearForNewRun();
  options.collectExtents = true;
  options.keepTriangles = true;
  options.pictureIncludes = true;

  RunInputFilter::Run dropInput(*inputFilter_);
  rows_ = triangles_ = progress_ = {};
  repaintThrottle_.Restart();
  scenePath_ = scenePath;
  converting_ = true;
  notesToPreview_ = forPreview && vorschau_ != nullptr;
  const tesslar::RunOutcome outcome =
      tesslar::ConversionRun(tesslar::RunEnvironment::System(), options)
          .Execute(directory, names, *this);
  converting_ = false;
  notesToPreview_ = false;
  scenePath_.clear();
  ShowRunFigures();
  dropInput.DiscardPendingInput();
  // Files saved anew while they were read are converted once more, into the scene this
  // run wrote; a request for other files is dropped, as it was for those the preview
  // showed before this run.
  if (auto followUp = std::move(followUp_);
      followUp != nullptr && followUp->directory == directory && followUp->names == names) {
    if (outcome.status == tesslar::RunOutcome::Status::Completed) {
      followUp->scenePath = outcome.scene.path;
    }
    QMetaObject::invokeMethod(
        this, [this, request = *followUp] { vorschau_SaveScene(request); }, Qt::QueuedConnection);
  }

  // A run without a triangle has nothing to show.
  if (outcome.status != tesslar::RunOutcome::Status::Completed || outcome.triangles == nullptr ||
      outcome.triangles->TriangleCount() == 0) {
    return;
  }
  if (vorschau_ == nullptr) {
    vorschau_ = new frmVorschau(this);
    // Placed once: where the user moves it, it stays for the runs after.
    vorschau_->PlaceBeside(*this);
    connect(vorschau_, &frmVorschau::SaveSceneRequested, this, &frmHaupt::vorschau_SaveScene);
  }
  if (!forPreview) vorschau_->ForgetCamera();
  vorschau_->ShowRun(outcome.scene, outcome.triangles);
  vorschau_->KeepRunInput(directory, names);
  // GO brings the preview to the front; a run it asked for leaves the order as it is.
  if (!forPreview) vorschau_->raise();
}

void frmHaupt::cmdInfo_Click() { frmAbout::Open(); }

void frmHaupt::cmdExit_Click() {
  // At once: no window is asked to close, the about box goes with the program.
  QCoreApplication::exit(0);
}

std::string frmHaupt::AskScenePath(const std::string& startDirectory, const std::string& nameText,
                                   const std::string& filter) {
  if (!scenePath_.empty()) return scenePath_;
  RunInputFilter::Pause letThrough(*inputFilter_);
  // cdlIn has no title and no default extension of its own; the run adds ".pov".
  QFileDialog cdlIn(this);
  cdlIn.setObjectName(QStringLiteral("cdlIn"));
  cdlIn.setAcceptMode(QFileDialog::AcceptSave);
  cdlIn.setFileMode(QFileDialog::AnyFile);
  cdlIn.setDirectory(ShownPath(startDirectory));
  cdlIn.setNameFilters(tesslar::ui::QtNameFilters(filter));
  cdlIn.selectFile(ShownPath(nameText));
  cdlIn.setWindowModality(Qt::ApplicationModal);
  if (cdlIn.exec() != QDialog::Accepted) return {};
  const QStringList chosen = cdlIn.selectedFiles();
  return chosen.isEmpty() ? std::string() : PathBytes(chosen.first());
}

void frmHaupt::ShowInputName(const std::string& name) { lblInName->setText(ShownPath(name)); }

void frmHaupt::ShowOutputName(const std::string& name) { lblOutName->setText(ShownPath(name)); }

void frmHaupt::ShowRowCount(std::int64_t rows) { rows_ = {rows, true}; }

void frmHaupt::ShowTriangleCount(std::int64_t triangles) { triangles_ = {triangles, true}; }

void frmHaupt::ShowProgress(std::int64_t bytes) { progress_ = {bytes, true}; }

void frmHaupt::Refresh() {
  if (!repaintThrottle_.Due()) return;
  ShowRunFigures();
  // Paints, answers the window manager and drops the input that came meanwhile.
  QCoreApplication::processEvents();
}

bool frmHaupt::NoteInPreview(const std::string& text, bool warning) {
  if (!notesToPreview_) return false;
  vorschau_->ShowNote(FromUtf8(text), warning);
  return true;
}

void frmHaupt::ShowInformation(const std::string& text) {
  ShowRunFigures();
  if (NoteInPreview(text, false)) return;
  RunInputFilter::Pause letThrough(*inputFilter_);
  tesslar::ui::ShowMessageBox(this, QMessageBox::Information, text);
}

void frmHaupt::ShowWarning(const std::string& text) {
  ShowRunFigures();
  if (NoteInPreview(text, true)) return;
  RunInputFilter::Pause letThrough(*inputFilter_);
  tesslar::ui::ShowMessageBox(this, QMessageBox::Warning, text);
}

void frmHaupt::ShowRunFigures() {
  if (rows_.reported) lblInRows->setText(QString::number(rows_.value));
  if (triangles_.reported) lblInDreieck->setText(QString::number(triangles_.value));
  if (progress_.reported) proOut->SetValue(static_cast<float>(progress_.value));
  rows_.reported = triangles_.reported = progress_.reported = false;
}
