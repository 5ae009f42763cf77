#pragma once
// frmVorschau, the preview window: after a completed run it shows the run's assembly
// with the fitted camera, drawn at once in a view to turn about, and rendered by POV-Ray
// (PovRayRun) in the background, a draft too, while the main window stays usable. It
// renders the view's camera as it was turned, saves the picture and writes the view's
// camera (without a view, the fitted one) into the run's scene. Its scene options place
// the view's assembly at once, and "Szene speichern" asks for the run's files converted
// again with them, also whenever one is saved anew while "Bei Änderung aktualisieren" is
// on; a camera the user chose stays the camera of those runs, and their notes go to its
// status line and list of messages. The look, the materials, the picture's quality, size
// and transparency are its renders' and the scene's, and so are its technical views,
// which the view shows at once.

#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "look_panel.h"
#include "options_panel.h"
#include "tesslar/scene_options.h"
#include "tesslar/scene_record.h"
#include "tesslar/technical_notes.h"
#include "tesslar/triangle_store.h"

class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace tesslar::ui {
class PovRayRun;
class PreviewPicture;
class RunFollower;
class TechnicalPanel;
class ViewPanel;
}  // namespace tesslar::ui

class frmVorschau : public QWidget {
  Q_OBJECT

 public:
  // A window of its own beside parent, which owns it.
  explicit frmVorschau(QWidget* parent = nullptr);
  ~frmVorschau() override;

  // POV-Ray's program on PATH, or an empty text where it is missing.
  static QString PovRayProgram();

  // Shows the window (again) with the run's triangles in its view, when the run kept
  // them, and renders the scene of record where POV-Ray is found (else its tab says
  // why there is no picture), stopping a render that is still going on.
  void ShowRun(const tesslar::SceneRecord& record,
               std::shared_ptr<const tesslar::TriangleStore> triangles = nullptr);
  // Places the window, before it is first shown, on the screen of main: beside it where
  // there is room, else over it, at a size that fits the screen.
  void PlaceBeside(const QWidget& main);
  // Stops the render, if one is going on; the window keeps what it shows.
  void StopRender();
  // A new run starts: stops the render and clears the last picture, state and note.
  void ClearForNewRun();
  // GO starts afresh: the camera the user chose and the side set in "Ansicht" go.
  void ForgetCamera();
  // The files the shown run converted, which "Szene speichern" converts again; with
  // "Bei Änderung aktualisieren" on, they are watched from now on.
  void KeepRunInput(const std::string& directory, const std::vector<std::string>& names);
  // A note of a run that needs no decision (a run of "Szene speichern" or of a watched
  // save, a watched file gone): shown in the status line beside the render's state and
  // kept in the list of messages, which the user opens with "Meldungen".
  void ShowNote(const QString& text, bool warning);

 signals:
  // The render ended: the picture is shown, or the failure is.
  void RenderEnded();
  // "Szene speichern": the shown run's files, to be converted again as asked.
  void SaveSceneRequested(const tesslar::ui::SceneRequest& request);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private slots:
  void draft_Ended(const QImage& picture);
  void render_Ended(const QImage& picture, const QString& failure);
  void cmdRender_Click();
  void cmdSavePng_Click();
  void cmdTakeCamera_Click();
  void grpSzene_Save();

 private:
  // Renders the scene of record with options in the background, stopping a render that
  // is still going on, and a draft beside it, at a quarter of the pixels, shown until
  // the picture replaces it; fromView: the picture is shown in its tab once it is there.
  void StartRender(const tesslar::SceneOptions& options, bool fromView);
  // The camera the view looks through now, for a scene; none without a view, or while
  // it shows no triangles and so POV-Ray's fixed camera.
  std::optional<tesslar::SceneCamera> ViewedCamera() const;
  // How the view places the assembly: the scene panel's placement with the technical
  // views.
  tesslar::SceneOptions ViewPlacement() const;
  // That placement with the look and materials chosen.
  tesslar::SceneOptions Chosen() const;
  void ShowStatus(const QString& text);
  // The camera the user chose, or the side set, for a run or a render: the scene written
  // looks through the view's camera.
  void ApplyCamera(tesslar::SceneOptions& options) const;
  // After the view placed its own camera: the one chosen, or the fitted one from the side.
  void KeepCamera();
  // The "Ansicht" fields show the side the view looks from.
  void ShowSide();
  // The camera of the runs and renders from now on, at the picture's present aspect.
  void Choose(const std::optional<tesslar::SceneCamera>& camera);
  void viwAnsicht_Turned();
  void viwAnsicht_Fitted();
  void spnSide_Change();
  // The picture's aspect changed: a camera chosen keeps its look-at and what it showed.
  void grpAussehen_SizeChange(int width, int height);
  void ShowMessageCount();
  // A technical view changed: the view shows it at once, and its notes that come up
  // with it are told.
  void grpTechnik_Change();
  // The notes of the technical views chosen for the run shown, told as they come up:
  // those of a run (tesslar::TechnicalNotes) only with tellRunNotes, the window's own
  // always.
  void TechnicalNotesNow(bool tellRunNotes);
  // Stops the render and clears the last picture and its state.
  void ClearPicture();
  // Watches the run's files while "Bei Änderung aktualisieren" is on, else none.
  void UpdateFollow();
  // Whether the picture may replace the file at path, which the save dialog did not ask.
  bool AskReplace(const QString& path);

  tesslar::SceneRecord record_;
  std::string runDirectory_;
  std::vector<std::string> runNames_;
  tesslar::ui::PovRayRun* render_ = nullptr;
  // Turned or taken by the user, the camera of every run and render until Einpassen, a
  // standard view or a side set in the fields.
  std::optional<tesslar::SceneCamera> chosen_;
  double chosenAspect_ = 0;  // the picture's width over its height when it was chosen
  double chosenAngle_ = 0;   // and its angle then
  // The side the fitted camera looks from, once Einpassen, a standard view or the fields
  // set one.
  std::optional<tesslar::ViewAngles> side_;
  bool renderOfView_ = false;                // the render going on was asked for with Rendern
  tesslar::ui::PovRayRun* draft_ = nullptr;  // the picture's draft, rendered beside it

  QTabWidget* tabVorschau = nullptr;
  tesslar::ui::ViewPanel* pnlAnsicht = nullptr;
  tesslar::ui::PreviewPicture* picVorschau = nullptr;
  tesslar::ui::OptionsPanel* grpSzene = nullptr;
  tesslar::ui::RunFollower* follower_ = nullptr;
  tesslar::ui::LookPanel* grpAussehen = nullptr;
  tesslar::ui::TechnicalPanel* grpTechnik = nullptr;
  std::vector<tesslar::TechnicalNote> technicalNotes_;  // told for the run shown
  QLabel* lblStatus = nullptr;
  QLabel* lblNote = nullptr;
  QPushButton* cmdMessages = nullptr;
  QListWidget* lstMessages = nullptr;
  QProgressBar* proRender = nullptr;
  QPushButton* cmdRender = nullptr;
  QPushButton* cmdSavePng = nullptr;
  QPushButton* cmdTakeCamera = nullptr;
  QDoubleSpinBox* spnAzimuth = nullptr;
  QDoubleSpinBox* spnElevation = nullptr;
};
