#include "frm_vorschau.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

#include "mesh_view.h"
#include "povray_run.h"
#include "preview_picture.h"
#include "qt_glue.h"
#include "run_follower.h"
#include "technical_panel.h"
#include "tesslar/file_watcher.h"
#include "tesslar/mod_std.h"
#include "tesslar/preview.h"
#include "tesslar/view_camera.h"
#include "view_panel.h"
#include "window_place.h"

namespace {

using tesslar::ui::FromUtf8;
using tesslar::ui::ShownPath;

QDoubleSpinBox* NewAngleBox(QWidget* parent, const char* name, double limit, const QString& tip) {
  auto* box = new QDoubleSpinBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setRange(-limit, limit);
  box->setDecimals(1);
  box->setSuffix(QStringLiteral("°"));
  box->setToolTip(tip);
  // Set when typed in whole, not at every digit.
  box->setKeyboardTracking(false);
  return box;
}

}  // namespace

frmVorschau::frmVorschau(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmVorschau"));
  setWindowTitle(tr("Vorschau"));
  setWindowIcon(tesslar::ui::ProgramIcon());

  // The assembly drawn at once, and POV-Ray's picture when it is rendered.
  tabVorschau = new QTabWidget(this);
  tabVorschau->setObjectName(QStringLiteral("tabVorschau"));
  pnlAnsicht = new tesslar::ui::ViewPanel;
  pnlAnsicht->setObjectName(QStringLiteral("pnlAnsicht"));
  picVorschau = new tesslar::ui::PreviewPicture;
  picVorschau->setObjectName(QStringLiteral("picVorschau"));
  tabVorschau->addTab(pnlAnsicht, tr("Ansicht"));
  tabVorschau->addTab(picVorschau, tr("POV-Ray"));
  grpSzene = new tesslar::ui::OptionsPanel(this);
  grpSzene->setObjectName(QStringLiteral("grpSzene"));
  grpAussehen = new tesslar::ui::LookPanel(this);
  grpAussehen->setObjectName(QStringLiteral("grpAussehen"));
  grpTechnik = new tesslar::ui::TechnicalPanel(this);
  grpTechnik->setObjectName(QStringLiteral("grpTechnik"));
  // The view frames what POV-Ray renders of its camera: its picture's aspect.
  pnlAnsicht->SetPictureSize(tesslar::kDefaultPictureWidth, tesslar::kDefaultPictureHeight);
  lblStatus = new QLabel(this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setTextFormat(Qt::PlainText);
  lblStatus->setWordWrap(true);
  lblNote = new QLabel(this);
  lblNote->setObjectName(QStringLiteral("lblNote"));
  lblNote->setTextFormat(Qt::PlainText);
  lblNote->setWordWrap(true);
  cmdMessages = new QPushButton(this);
  cmdMessages->setObjectName(QStringLiteral("cmdMessages"));
  cmdMessages->setCheckable(true);
  cmdMessages->setToolTip(tr("Die Meldungen der Läufe aus diesem Fenster zeigen oder verbergen"));
  lstMessages = new QListWidget(this);
  lstMessages->setObjectName(QStringLiteral("lstMessages"));
  lstMessages->setWordWrap(true);
  lstMessages->setVisible(false);
  lstMessages->setMaximumHeight(120);
  connect(cmdMessages, &QPushButton::toggled, lstMessages, &QWidget::setVisible);
  proRender = new QProgressBar(this);
  proRender->setObjectName(QStringLiteral("proRender"));
  proRender->setRange(0, 100);
  // Below both tabs, so that Alt and the underlined letter reach them from either.
  cmdRender = new QPushButton(tr("&Rendern"), this);
  cmdRender->setObjectName(QStringLiteral("cmdRender"));
  cmdSavePng = new QPushButton(tr("Als PNG &speichern …"), this);
  cmdSavePng->setObjectName(QStringLiteral("cmdSavePng"));
  cmdTakeCamera = new QPushButton(tr("&Kamera in die Szene übernehmen"), this);
  cmdTakeCamera->setObjectName(QStringLiteral("cmdTakeCamera"));
  cmdRender->setEnabled(false);
  cmdSavePng->setEnabled(false);
  cmdTakeCamera->setEnabled(false);
  // The side as --view gives it: azimuth 0 the front, 90 the right; elevation up.
  spnAzimuth = NewAngleBox(this, "spnAzimuth", 180,
                           tr("Von welcher Seite die Kamera blickt: 0 von vorne, 90 von rechts"));
  spnAzimuth->setWrapping(true);
  spnElevation = NewAngleBox(this, "spnElevation", tesslar::kSteepestElevation,
                             tr("Wie hoch die Kamera steht: 0 waagrecht, positiv von oben"));
  auto* lblAzimuth = new QLabel(tr("Ansicht: Az&imut"), this);
  lblAzimuth->setBuddy(spnAzimuth);
  auto* lblElevation = new QLabel(tr("&Höhe"), this);
  lblElevation->setBuddy(spnElevation);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdRender);
  buttons->addWidget(cmdSavePng);
  buttons->addWidget(cmdTakeCamera);
  buttons->addStretch();
  buttons->addWidget(lblAzimuth);
  buttons->addWidget(spnAzimuth);
  buttons->addWidget(lblElevation);
  buttons->addWidget(spnElevation);
  auto* layout = new QVBoxLayout(this);
  auto* pictures = new QHBoxLayout;
  pictures->addWidget(tabVorschau, 1);
  auto* panels = new QVBoxLayout;
  panels->addWidget(grpAussehen);
  panels->addWidget(grpTechnik);
  panels->addStretch();
  pictures->addLayout(panels);
  layout->addLayout(pictures, 1);
  layout->addWidget(grpSzene);
  auto* status = new QHBoxLayout;
  status->addWidget(lblStatus, 1);
  status->addWidget(lblNote, 1);
  status->addWidget(cmdMessages);
  layout->addLayout(status);
  layout->addWidget(lstMessages);
  layout->addWidget(proRender);
  layout->addLayout(buttons);
  // The view opens at half the picture's size: its aspect, with room left on the screen.
  resize(tesslar::kDefaultPictureWidth / 2 + 24 + grpAussehen->sizeHint().width(),
         tesslar::kDefaultPictureHeight / 2 + 270);

  ShowMessageCount();
  connect(cmdRender, &QPushButton::clicked, this, &frmVorschau::cmdRender_Click);
  connect(cmdSavePng, &QPushButton::clicked, this, &frmVorschau::cmdSavePng_Click);
  connect(cmdTakeCamera, &QPushButton::clicked, this, &frmVorschau::cmdTakeCamera_Click);
  connect(grpSzene, &tesslar::ui::OptionsPanel::PlacementChanged, this, [this] {
    if (auto* view = pnlAnsicht->view()) view->SetPlacement(ViewPlacement());
    KeepCamera();
  });
  connect(grpTechnik, &tesslar::ui::TechnicalPanel::TechnicalChanged, this,
          &frmVorschau::grpTechnik_Change);
  connect(grpAussehen, &tesslar::ui::LookPanel::PictureSizeChanged, pnlAnsicht,
          &tesslar::ui::ViewPanel::SetPictureSize);
  connect(grpAussehen, &tesslar::ui::LookPanel::PictureSizeChanged, this,
          &frmVorschau::grpAussehen_SizeChange);
  if (auto* view = pnlAnsicht->view()) {
    connect(view, &tesslar::ui::MeshView::CameraTurned, this, &frmVorschau::viwAnsicht_Turned);
    connect(view, &tesslar::ui::MeshView::CameraFitted, this, &frmVorschau::viwAnsicht_Fitted);
  }
  connect(spnAzimuth, &QDoubleSpinBox::valueChanged, this, &frmVorschau::spnSide_Change);
  connect(spnElevation, &QDoubleSpinBox::valueChanged, this, &frmVorschau::spnSide_Change);
  ShowSide();
  connect(grpSzene, &tesslar::ui::OptionsPanel::SaveClicked, this, &frmVorschau::grpSzene_Save);
  // A new version of the files is saved as the click does: the panel shows what it writes.
  follower_ = new tesslar::ui::RunFollower(this);
  render_ = new tesslar::ui::PovRayRun(this);
  draft_ = new tesslar::ui::PovRayRun(this);
  connect(draft_, &tesslar::ui::PovRayRun::Ended, this, &frmVorschau::draft_Ended);
  connect(render_, &tesslar::ui::PovRayRun::Progress, this, [this](int percent) {
    proRender->setValue(percent);
    ShowStatus(tr("POV-Ray rendert: %1 %").arg(percent));
  });
  connect(render_, &tesslar::ui::PovRayRun::Ended, this, &frmVorschau::render_Ended);
  connect(grpSzene, &tesslar::ui::OptionsPanel::FollowToggled, this, &frmVorschau::UpdateFollow);
  connect(follower_, &tesslar::ui::RunFollower::Changed, this, &frmVorschau::grpSzene_Save);
  connect(follower_, &tesslar::ui::RunFollower::Deleted, this, [this](const std::string& name) {
    ShowNote(ShownPath(tesslar::WatchedFileGone(name, runNames_.size())), false);
  });
}

// The process is ended while the labels and members its slots use still exist. The destructor also
// has to stand in this file, where the types that the header only declares, and that unique_ptr
// must delete, are complete.
frmVorschau::~frmVorschau() { StopRender(); }

QString frmVorschau::PovRayProgram() { return tesslar::ui::PovRayRun::Program(); }

void frmVorschau::PlaceBeside(const QWidget& main) {
  const QScreen* const screen = main.screen();
  if (screen == nullptr) return;
  // The window manager's frame, as the main window has it.
  const QSize frame = main.frameGeometry().size() - main.geometry().size();
  const QRect place = tesslar::ui::PlaceBeside(main.frameGeometry(), screen->availableGeometry(),
                                               size() + frame, minimumSizeHint() + frame);
  resize(place.size() - frame);
  move(place.topLeft());
}

void frmVorschau::ShowRun(const tesslar::SceneRecord& record,
                          std::shared_ptr<const tesslar::TriangleStore> triangles) {
  ClearPicture();
  record_ = record;
  grpAussehen->ShowSolids(record);
  {
    // Shown with the triangles below.
    const QSignalBlocker quiet(grpTechnik);
    grpTechnik->ShowExtents(record.AssemblyExtents());
  }
  // A run the window asked for told its own notes.
  TechnicalNotesNow(false);
  // As the preview's scene places and frames the assembly.
  pnlAnsicht->ShowTriangles(std::move(triangles), ViewPlacement());
  KeepCamera();
  setWindowTitle(tr("Vorschau") + QStringLiteral(" – ") +
                 ShownPath(std::string(tesslar::FileNameOfPath(record.path))));
  const bool framed = !record.AssemblyExtents().Empty();
  cmdTakeCamera->setEnabled(framed);
  cmdRender->setEnabled(framed && ViewedCamera().has_value());
  // Shown where it was: a run of a watched save leaves the windows' order as it is.
  show();
  StartRender(Chosen(), false);
}

tesslar::SceneOptions frmVorschau::ViewPlacement() const {
  tesslar::SceneOptions placement = grpSzene->Placement();
  placement.technical = grpTechnik->Technical();
  return placement;
}

tesslar::SceneOptions frmVorschau::Chosen() const {
  tesslar::SceneOptions options = ViewPlacement();
  grpAussehen->ApplyTo(options);
  ApplyCamera(options);
  return options;
}

void frmVorschau::ApplyCamera(tesslar::SceneOptions& options) const {
  if (chosen_) {
    options.fitCamera = true;
    options.camera = chosen_;
  } else if (side_) {
    options.fitCamera = true;
    options.view = side_;
  }
}

void frmVorschau::ForgetCamera() {
  chosen_.reset();
  side_.reset();
}

void frmVorschau::KeepCamera() {
  if (auto* view = pnlAnsicht->view(); view != nullptr && !view->shownExtents().Empty()) {
    if (chosen_) {
      view->SetCamera(tesslar::ViewCamera::FromScene(*chosen_));
    } else if (side_) {
      view->SetCamera(tesslar::ViewCamera::OfScene(view->shownExtents(), *side_,
                                                   view->placement().technical.orthographic));
    }
  }
  ShowSide();
}

void frmVorschau::ShowSide() {
  const tesslar::ui::MeshView* const view = pnlAnsicht->view();
  const tesslar::ViewAngles side = view != nullptr && !view->shownExtents().Empty()
                                       ? view->camera().Side()
                                       : side_.value_or(tesslar::kThreeQuarterView);
  const QSignalBlocker azimuth(spnAzimuth);
  const QSignalBlocker elevation(spnElevation);
  spnAzimuth->setValue(side.azimuth);
  spnElevation->setValue(side.elevation);
}

void frmVorschau::Choose(const std::optional<tesslar::SceneCamera>& camera) {
  chosen_ = camera;
  if (!camera) return;
  const tesslar::PictureSettings picture = grpAussehen->Picture();
  chosenAspect_ = static_cast<double>(picture.width) / picture.height;
  chosenAngle_ = camera->angle;
}

void frmVorschau::viwAnsicht_Turned() {
  Choose(ViewedCamera());
  ShowSide();
}

void frmVorschau::viwAnsicht_Fitted() {
  chosen_.reset();
  side_ = pnlAnsicht->view()->camera().Side();
  ShowSide();
}

void frmVorschau::spnSide_Change() {
  chosen_.reset();
  side_ = tesslar::ViewAngles{spnAzimuth->value(), spnElevation->value()};
  KeepCamera();
}

void frmVorschau::grpAussehen_SizeChange(int width, int height) {
  if (!chosen_ || chosenAspect_ <= 0 || height <= 0) return;
  const double aspect = static_cast<double>(width) / height;
  // The angle is the picture's width: a picture wider than the one the camera was chosen
  // at widens it so that the height seen stays, a narrower one keeps it and sees more
  // above and below.
  chosen_->angle = chosenAngle_;
  if (aspect > chosenAspect_ && chosenAngle_ > 0) {
    const double half = chosenAngle_ / 2 * std::numbers::pi / 180;
    chosen_->angle =
        2 * std::atan(std::tan(half) * aspect / chosenAspect_) * 180 / std::numbers::pi;
  }
  KeepCamera();
}

void frmVorschau::StartRender(const tesslar::SceneOptions& options, bool fromView) {
  StopRender();
  // The view shows the look that is rendered.
  if (auto* view = pnlAnsicht->view()) {
    const tesslar::ConversionOptions output = grpSzene->Output();
    view->SetSmoothNormals(output.smooth ? std::optional<double>(output.creaseDegrees)
                                         : std::nullopt);
    view->SetLook(options, record_);
  }
  renderOfView_ = fromView;
  proRender->setValue(0);
  const QString program = PovRayProgram();
  picVorschau->SetMessage({});
  if (program.isEmpty()) {
    // In the tab where the picture would be, and in the line that tells how it goes.
    const QString missing =
        tr("Kein Bild: POV-Ray (das Programm povray) ist nicht installiert oder wird im "
           "Suchpfad (PATH) nicht gefunden.");
    picVorschau->SetMessage(missing);
    ShowStatus(missing);
    return;
  }
  const tesslar::PictureSettings picture = grpAussehen->Picture();
  if (const QString failure = render_->Start(record_, options, picture); !failure.isEmpty()) {
    ShowStatus(failure);
    return;
  }
  // A start that failed at once has told its end already.
  if (!render_->running()) return;
  ShowStatus(tr("POV-Ray liest die Szene …"));
  // Beside it, a draft through the same camera: half the width and half the height in
  // the quickest quality. POV-Ray reads a scene on one processor, so the picture waits
  // hardly for it; a draft that fails leaves the picture to tell why.
  tesslar::PictureSettings draft = picture;
  draft.width = std::max(1, (picture.width + 1) / 2);
  draft.height = std::max(1, (picture.height + 1) / 2);
  draft.quality = tesslar::RenderQuality::Draft;
  draft_->Start(record_, options, draft);
}

std::optional<tesslar::SceneCamera> frmVorschau::ViewedCamera() const {
  const tesslar::ui::MeshView* const view = pnlAnsicht->view();
  // Without the run's triangles the view shows POV-Ray's fixed camera, which is not
  // that of a scene of ours.
  if (view == nullptr || view->shownExtents().Empty() || !view->camera().rightHanded()) {
    return std::nullopt;
  }
  return view->camera().InScene();
}

void frmVorschau::StopRender() {
  if (draft_ != nullptr) draft_->Stop();
  if (render_ != nullptr && render_->Stop()) ShowStatus(tr("Rendern abgebrochen"));
}

void frmVorschau::ClearForNewRun() {
  ClearPicture();
  lblNote->clear();
}

void frmVorschau::ClearPicture() {
  StopRender();
  picVorschau->SetImage({});
  lblStatus->clear();
  proRender->setValue(0);
  cmdRender->setEnabled(false);
  cmdSavePng->setEnabled(false);
  cmdTakeCamera->setEnabled(false);
}

void frmVorschau::KeepRunInput(const std::string& directory,
                               const std::vector<std::string>& names) {
  runDirectory_ = directory;
  runNames_ = names;
  grpSzene->SetSaveEnabled(!names.empty());
  // Called even when the switch has not changed, so that the follower leaves the previous run's
  // files for these.
  UpdateFollow();
}

void frmVorschau::ShowNote(const QString& text, bool warning) {
  const QString shown = warning ? tr("Warnung: %1").arg(text) : text;
  lblNote->setText(shown);
  // The newest first, with the time it came; the oldest go beyond a few hundred.
  constexpr int kKeptMessages = 500;
  lstMessages->insertItem(0, QTime::currentTime().toString(QStringLiteral("HH:mm:ss  ")) + shown);
  while (lstMessages->count() > kKeptMessages) delete lstMessages->takeItem(kKeptMessages);
  ShowMessageCount();
}

void frmVorschau::grpTechnik_Change() {
  if (auto* view = pnlAnsicht->view()) {
    const tesslar::TechnicalViews technical = grpTechnik->Technical();
    const bool moved = technical.explosion != view->placement().technical.explosion ||
                       technical.orthographic != view->placement().technical.orthographic;
    view->SetTechnical(technical);
    // Framed anew when the solids move or the projection changes, or seen through the
    // camera chosen.
    if (moved) KeepCamera();
  }
  TechnicalNotesNow(true);
}

void frmVorschau::TechnicalNotesNow(bool tellRunNotes) {
  const tesslar::SceneOptions options = Chosen();
  std::vector<tesslar::TechnicalNote> notes = tesslar::TechnicalNotes(options, record_);
  const std::size_t runNotes = notes.size();
  if (!options.technical.sections.empty() && !record_.readyToCut && !record_.meshes.empty()) {
    // The run's includes declare no inside, and POV-Ray makes no cut face of a mesh
    // without one; the view caps the cut all the same.
    notes.push_back({tr("Schnitt: POV-Ray zeigt die Schnittflächen, sobald „Szene speichern“ "
                        "die Dateien für den Schnitt neu umgewandelt hat")
                         .toStdString(),
                     false});
  }
  for (std::size_t i = tellRunNotes ? 0 : runNotes; i < notes.size(); ++i) {
    if (std::find(technicalNotes_.begin(), technicalNotes_.end(), notes[i]) ==
        technicalNotes_.end()) {
      ShowNote(FromUtf8(notes[i].text), notes[i].warning);
    }
  }
  technicalNotes_ = std::move(notes);
}

void frmVorschau::ShowMessageCount() {
  cmdMessages->setText(tr("Me&ldungen (%1)").arg(lstMessages->count()));
  cmdMessages->setEnabled(lstMessages->count() > 0);
}

void frmVorschau::UpdateFollow() {
  if (grpSzene->Follows()) {
    follower_->Follow(runDirectory_, runNames_);
  } else {
    follower_->Stop();
  }
}

void frmVorschau::closeEvent(QCloseEvent* event) {
  // Closing only hides the window, and what it shows is kept; ShowRun brings it back.
  StopRender();
  // The next run that opens the window again watches its own files.
  follower_->Stop();
  event->accept();
}

void frmVorschau::draft_Ended(const QImage& picture) {
  // Stands in for the picture until it is there.
  if (render_->running() && !picture.isNull()) picVorschau->SetImage(picture);
}

void frmVorschau::render_Ended(const QImage& picture, const QString& failure) {
  draft_->Stop();
  if (!picture.isNull()) {
    picVorschau->SetImage(picture);
    proRender->setValue(100);
    cmdSavePng->setEnabled(true);
    if (renderOfView_) tabVorschau->setCurrentWidget(picVorschau);
    ShowStatus(tr("Fertig"));
  } else {
    ShowStatus(failure);
  }
  emit RenderEnded();
}

void frmVorschau::cmdRender_Click() {
  tesslar::SceneOptions options = Chosen();
  options.camera = ViewedCamera();
  // The view may have lost its triangles since the button was enabled.
  if (!options.camera) return;
  StartRender(options, true);
}

void frmVorschau::cmdSavePng_Click() {
  // The scene's name with .png, beside the scene.
  const QFileInfo scene(ShownPath(record_.path));
  QFileDialog cdlSavePng(this, tr("Als PNG speichern"));
  cdlSavePng.setObjectName(QStringLiteral("cdlSavePng"));
  cdlSavePng.setAcceptMode(QFileDialog::AcceptSave);
  cdlSavePng.setFileMode(QFileDialog::AnyFile);
  cdlSavePng.setNameFilter(tr("PNG-Bilder (*.png)"));
  // Added by the dialog before it asks whether to replace a file: to a name without
  // any ending only.
  cdlSavePng.setDefaultSuffix(QStringLiteral("png"));
  cdlSavePng.setDirectory(scene.absolutePath());
  // completeBaseName cuts the last ending only: "a.b.pov" suggests "a.b.png".
  cdlSavePng.selectFile(scene.completeBaseName() + QStringLiteral(".png"));
  if (cdlSavePng.exec() != QDialog::Accepted || cdlSavePng.selectedFiles().isEmpty()) return;
  QString path = cdlSavePng.selectedFiles().first();
  if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
    path += QStringLiteral(".png");
    // For "bild.jpg" the dialog adds no suffix and asks about that name, but the file written is
    // "bild.jpg.png", so the question has to be put again for the new name.
    if (QFileInfo::exists(path) && !AskReplace(path)) return;
  }
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and puts it in place of the old one only in commit; if
  // any of the three steps fails, an existing picture stays untouched.
  if (!file.open(QIODevice::WriteOnly) || !picVorschau->image().save(&file, "PNG") ||
      !file.commit()) {
    tesslar::ui::ShowMessageBox(
        this, QMessageBox::Warning,
        (tr("Datei %1 kann nicht geschrieben werden: %2").arg(path, file.errorString()))
            .toStdString());
    return;
  }
  ShowStatus(tr("Bild gespeichert: %1").arg(path));
}

bool frmVorschau::AskReplace(const QString& path) {
  QMessageBox box(QMessageBox::Question, tesslar::ui::ProgramTitle(),
                  tr("Datei %1 gibt es schon. Soll sie ersetzt werden?").arg(path),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName(QStringLiteral("msgReplacePng"));
  box.setTextFormat(Qt::PlainText);
  // Enter therefore keeps the existing file; only an explicit Yes returns true.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void frmVorschau::cmdTakeCamera_Click() {
  // The view's camera as it was turned, the fitted one where there is no view; placed as
  // the view shows it.
  tesslar::SceneOptions taken = Chosen();
  taken.fitCamera = true;
  taken.camera = ViewedCamera();
  if (taken.camera) Choose(taken.camera);
  if (!taken.technical.sections.empty() && !record_.readyToCut && !runNames_.empty()) {
    // A cut's faces need includes that declare each mesh's inside, which the run did
    // not write: its files are converted again, into its scene, with this camera.
    grpSzene_Save();
    return;
  }
  try {
    // The materials the scene now includes, as a run writes them when missing.
    const std::string materials =
        record_.path.substr(0, record_.path.size() - tesslar::FileNameOfPath(record_.path).size()) +
        std::string(tesslar::kMaterialsFileName);
    if (taken.UsesMaterials() && !QFileInfo::exists(ShownPath(materials))) {
      tesslar::CopySceneMaterials(record_, taken, materials, tesslar::RunEnvironment::System());
    }
    tesslar::WriteSceneFile(record_.path, record_, taken);
  } catch (const tesslar::FileError& error) {
    tesslar::ui::ShowMessageBox(this, QMessageBox::Warning, error.Message());
    return;
  }
  ShowStatus(tr("Kamera in %1 übernommen")
                 .arg(ShownPath(std::string(tesslar::FileNameOfPath(record_.path)))));
}

void frmVorschau::grpSzene_Save() {
  tesslar::RunSettings settings = grpSzene->Settings();
  // Before the look, which fits the camera for a technical view.
  settings.scene.technical = grpTechnik->Technical();
  grpAussehen->ApplyTo(settings.scene);
  ApplyCamera(settings.scene);
  emit SaveSceneRequested({.directory = runDirectory_,
                           .names = runNames_,
                           .scenePath = record_.path,
                           .settings = settings});
}

void frmVorschau::ShowStatus(const QString& text) { lblStatus->setText(text); }
