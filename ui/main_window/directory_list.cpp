#include "directory_list.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include <QStyle>

#include "qt_glue.h"

namespace fs = std::filesystem;

namespace tesslar::ui {

namespace {

constexpr int kPathRole = Qt::UserRole;

QTreeWidgetItem* NewItem(const std::string& text, const std::string& path, const QIcon& icon) {
  auto* item = new QTreeWidgetItem(QStringList(ShownPath(text)));
  item->setData(0, kPathRole, QByteArray::fromStdString(path));
  item->setIcon(0, icon);
  return item;
}

// Subdirectory names that are not hidden, sorted ignoring case.
std::vector<std::string> Subdirectories(const fs::path& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(directory, fs::directory_options::skip_permission_denied, error);
       !error && it != fs::directory_iterator(); it.increment(error)) {
    std::string name = it->path().filename().string();
    std::error_code typeError;
    if (!name.starts_with('.') && it->is_directory(typeError)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int order = ShownPath(a).compare(ShownPath(b), Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

}  // namespace

DirectoryList::DirectoryList(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setIndentation(8);
  setUniformRowHeights(true);
  // Double click and Enter; a single click only marks an entry.
  connect(this, &QTreeWidget::itemActivated, this, &DirectoryList::Open);
}

std::error_code DirectoryList::SetPath(const std::string& path) {
  std::error_code error;
  fs::path target = fs::absolute(fs::path(path), error);
  if (error) return error;
  std::string normal = target.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();

  // Opening it is the test: a directory that cannot be listed is not ready.
  fs::directory_iterator probe(normal, error);
  if (error) return error;

  const bool changed = normal != path_;
  path_ = std::move(normal);
  Fill();
  if (changed) emit PathChanged();
  return {};
}

void DirectoryList::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {
  // Every entry shows by its icon whether it is open; nothing folds, so no arrows.
}

void DirectoryList::Open(QTreeWidgetItem* item) {
  const std::string path = item->data(0, kPathRole).toByteArray().toStdString();
  if (path == path_) return;
  if (const std::error_code error = SetPath(path)) emit PathRefused(path, error);
}

void DirectoryList::Fill() {
  clear();
  const QIcon openFolder = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closedFolder = style()->standardIcon(QStyle::SP_DirClosedIcon);

  // The chain from the root down to the current directory, each below the one before.
  QTreeWidgetItem* current = nullptr;
  fs::path soFar;
  for (const fs::path& part : fs::path(path_)) {
    soFar /= part;
    QTreeWidgetItem* item = NewItem(part.string(), soFar.string(), openFolder);
    if (current == nullptr) {
      addTopLevelItem(item);
    } else {
      current->addChild(item);
    }
    current = item;
  }
  if (current == nullptr) return;
  for (const std::string& name : Subdirectories(path_)) {
    current->addChild(NewItem(name, (soFar / name).string(), closedFolder));
  }
  expandAll();
  setCurrentItem(current);
  // The subdirectories are what the user opens next: show them below the current entry.
  scrollToItem(current, QAbstractItemView::PositionAtTop);
}

}  // namespace tesslar::ui
