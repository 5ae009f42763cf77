#pragma once
// frmHaupt, the main window: the user picks a directory, selects STL files, sees their
// number and size, presses GO and watches the conversion run, which the window observes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <QWidget>

#include "tesslar/conversion_run.h"
#include "tesslar/refresh_throttle.h"
#include "tesslar/run_observer.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class frmVorschau;

namespace tesslar::ui {
class DirectoryList;
class DriveList;
class FileList;
class ProgressBar;
class RunInputFilter;
struct SceneRequest;
}  // namespace tesslar::ui

class frmHaupt : public QWidget, private tesslar::RunObserver {
  Q_OBJECT

 public:
  explicit frmHaupt(QWidget* parent = nullptr);
  ~frmHaupt() override;

 private slots:
  void drvIn_Change();
  void dirIn_Change();
  void dirIn_Refused(const std::string& path, const std::error_code& error);
  void optInFilter_Click(std::size_t index);
  void filIn_Click();
  void cmdGo_Click();
  void cmdInfo_Click();
  void cmdExit_Click();
  void vorschau_SaveScene(const tesslar::ui::SceneRequest& request);

 private:
  void CreateControls();
  void Form_Load();
  // Converts names in directory with options into scenePath, or the scene the user
  // picks when it is empty, and shows the completed run in the preview.
  // A run the preview asked for tells its notes there, in no message box.
  void Convert(const std::string& directory, const std::vector<std::string>& names,
               tesslar::RunSettings options, const std::string& scenePath, bool forPreview);
  // Whether the run's message goes to the preview's notes.
  bool NoteInPreview(const std::string& text, bool warning);

  // RunObserver: called by the run inside the GO click.
  std::string AskScenePath(const std::string& startDirectory, const std::string& nameText,
                           const std::string& filter) override;
  void ShowInputName(const std::string& name) override;
  void ShowOutputName(const std::string& name) override;
  void ShowRowCount(std::int64_t rows) override;
  void ShowTriangleCount(std::int64_t triangles) override;
  void ShowProgress(std::int64_t bytes) override;
  void Refresh() override;
  void ShowInformation(const std::string& text) override;
  void ShowWarning(const std::string& text) override;

  // Puts the counts and the progress that the run reported into the labels and the bar.
  void ShowRunFigures();

  QGroupBox* Frame3 = nullptr;
  tesslar::ui::DriveList* drvIn = nullptr;
  tesslar::ui::DirectoryList* dirIn = nullptr;
  std::array<QRadioButton*, 3> optInFilter{};
  tesslar::ui::FileList* filIn = nullptr;
  QGroupBox* Frame2 = nullptr;
  QLabel* lblInPath = nullptr;
  QLabel* lblInName = nullptr;
  QLabel* lblInAnzahl = nullptr;
  QLabel* lblOutName = nullptr;
  QLabel* lblInLen = nullptr;
  QGroupBox* Frame1 = nullptr;
  QLabel* lblInRows = nullptr;
  QLabel* lblInDreieck = nullptr;
  QPushButton* cmdGo = nullptr;
  tesslar::ui::ProgressBar* proOut = nullptr;
  QPushButton* cmdInfo = nullptr;
  QPushButton* cmdExit = nullptr;

  // A run reports its counts once per block of input: they are kept here and shown only
  // when the window is repainted, about 30 times a second.
  struct RunFigure {
    std::int64_t value = 0;
    bool reported = false;
  };
  RunFigure rows_;
  RunFigure triangles_;
  RunFigure progress_;
  tesslar::RefreshThrottle repaintThrottle_{1, std::chrono::milliseconds(33)};
  tesslar::ui::RunInputFilter* inputFilter_ = nullptr;
  // The scene of a run that asks for none: "Szene speichern" writes the shown run's.
  std::string scenePath_;
  // Opened after the first completed run that read a triangle, then reused.
  frmVorschau* vorschau_ = nullptr;
  // While a run goes on, the preview may ask for its files again when they were saved
  // anew meanwhile: the last such request, run once the run has ended.
  bool converting_ = false;
  bool notesToPreview_ = false;  // the run going on is one the preview asked for
  std::unique_ptr<tesslar::ui::SceneRequest> followUp_;
};
