/*
 * Offers the mounted volumes in a combo box and keeps each mount point's bytes as item data, which
 * lookups use instead of the decoded text. The volumes are reread at construction and before the
 * popup opens.
 */
#include "drive_list.h"

#include <vector>

#include <QFile>
#include <QSignalBlocker>

#include "mounted_volumes.h"

namespace tesslar::ui {

namespace {

constexpr int kMountPointRole = Qt::UserRole;

}  // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
  Reload();
  connect(this, &QComboBox::activated, this, &DriveList::DrivePicked);
}

std::string DriveList::Drive() const {
  return currentData(kMountPointRole).toByteArray().toStdString();
}

void DriveList::ShowVolumeOf(const std::string& path) {
  std::vector<std::string> mountPoints;
  for (int i = 0; i < count(); ++i) {
    mountPoints.push_back(itemData(i, kMountPointRole).toByteArray().toStdString());
  }
  const std::string volume = VolumeOf(path, mountPoints);
  const QSignalBlocker quiet(this);
  // Without a match the index is -1: nothing is shown and Drive() returns an empty string.
  setCurrentIndex(findData(QByteArray::fromStdString(volume), kMountPointRole));
}

void DriveList::showPopup() {
  Reload();
  QComboBox::showPopup();
}

void DriveList::Reload() {
  // Taken before clear() discards the item data.
  const std::string shown = Drive();
  const QSignalBlocker quiet(this);
  clear();
  for (const std::string& mountPoint : MountedVolumes()) {
    addItem(QFile::decodeName(mountPoint.c_str()), QByteArray::fromStdString(mountPoint));
  }
  const int index = findData(QByteArray::fromStdString(shown), kMountPointRole);
  // A volume gone meanwhile gives way to the first entry.
  setCurrentIndex(index >= 0 ? index : 0);
}

}  // namespace tesslar::ui
