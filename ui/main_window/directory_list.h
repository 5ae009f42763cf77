#pragma once
// dirIn: the directory list. Shows the current directory as the chain of its parent
// directories with the subdirectories below it; a double click or Enter opens an entry.

#include <string>
#include <system_error>

#include <QTreeWidget>

namespace tesslar::ui {

class DirectoryList : public QTreeWidget {
  Q_OBJECT

 public:
  explicit DirectoryList(QWidget* parent = nullptr);

  // The current directory: absolute, without a trailing separator (but "/"), as bytes.
  const std::string& Path() const { return path_; }

  // Opens the directory (made absolute and lexically normal). When it cannot be read,
  // the list stays where it was and the error is returned. Reports PathChanged when
  // the path is another one than before; the same path just rereads the list.
  std::error_code SetPath(const std::string& path);

 signals:
  void PathChanged();
  // The user opened an entry that cannot be read.
  void PathRefused(const std::string& path, const std::error_code& error);

 protected:
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

 private:
  void Open(QTreeWidgetItem* item);
  void Fill();

  std::string path_;
};

}  // namespace tesslar::ui
