#pragma once
// filIn: the plain, non-hidden files of one directory whose names match a wildcard
// pattern, matched and sorted ignoring case, with extended multiple selection.

#include <string>
#include <vector>

#include <QListWidget>

namespace tesslar::ui {

class FileList : public QListWidget {
 public:
  explicit FileList(QWidget* parent = nullptr);

  // Either refills the list; the selection is gone, without a selection report.
  void SetDirectory(const std::string& directory);
  void SetPattern(const QString& pattern);

  // An entry's file name as bytes (the text shows it decoded).
  std::string EntryName(int index) const;
  // The names of the selected entries in list order.
  std::vector<std::string> SelectedNames() const;

 private:
  void Refill();

  std::string directory_;
  QString pattern_ = QStringLiteral("*.*");
};

}  // namespace tesslar::ui
