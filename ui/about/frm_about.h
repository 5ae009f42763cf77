#pragma once
// frmAbout, the program's about box: title, version, description and contact line, and a
// button that starts the system information tool. There is at most one at a time.

#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QPaintEvent;
class QPushButton;

class frmAbout final : public QDialog {
  Q_OBJECT

 public:
  // Opens the box, modeless and without an owner; if it is open already, brings that one
  // to the front and leaves its texts alone. The box deletes itself when closed.
  static void Open();

  // Starts the system's information tool, or tells the user in a message box that it is
  // not available. The box stays open either way.
  void StartSysInfo();

  // Reads one value of the system's registry as text (see tesslar::about::GetKeyValue);
  // on systems without a registry every key is missing.
  static bool GetKeyValue(std::uint32_t KeyRoot, const std::string& KeyName,
                          const std::string& SubKeyRef, std::string& KeyVal);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private slots:
  void cmdOK_Click();
  void cmdSysInfo_Click();

 private:
  frmAbout();
  void CreateControls();
  void Form_Load();

  QLabel* picIcon = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblDescription = nullptr;
  QLabel* lblDisclaimer = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdSysInfo = nullptr;
};
