#pragma once
// drvIn: the drive list. On Linux its drives are the mounted storage volumes, each
// shown by its mount point.

#include <string>

#include <QComboBox>

namespace tesslar::ui {

class DriveList : public QComboBox {
  Q_OBJECT

 public:
  explicit DriveList(QWidget* parent = nullptr);

  // The mount point of the volume shown, as bytes.
  std::string Drive() const;

  // Shows the volume that holds path, without reporting a pick.
  void ShowVolumeOf(const std::string& path);

 signals:
  // The user picked a volume, the one shown before included: on Linux that is the way
  // back to the top of a volume.
  void DrivePicked();

 protected:
  // Reads the volumes anew, so that a stick plugged in meanwhile is offered.
  void showPopup() override;

 private:
  void Reload();
};

}  // namespace tesslar::ui
