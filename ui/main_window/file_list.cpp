/*
 * Lists one directory's files that fit the pattern, showing decoded names and keeping the original
 * bytes for callers. Directory and pattern are stored separately, and setting either one rebuilds
 * the whole list from disk. A rebuild collects and sorts the entries first, then creates the
 * items.
 */
#include "file_list.h"

#include <algorithm>
#include <filesystem>

#include <QFile>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace fs = std::filesystem;

namespace tesslar::ui {

namespace {

constexpr int kNameRole = Qt::UserRole;

struct Entry {
  std::string name;  // bytes
  QString text;      // as shown
};

// Matching ignores case; "*.*" matches every name, as in the classic file lists, also
// one without a dot.
QRegularExpression PatternExpression(const QString& pattern) {
  // The converted wildcard is anchored at both ends: "*.stl" takes "a.STL" but not "a.stl.bak".
  return QRegularExpression(pattern == u"*.*"
                                ? QStringLiteral(".*")
                                : QRegularExpression::wildcardToRegularExpression(pattern),
                            QRegularExpression::CaseInsensitiveOption);
}

}  // namespace

FileList::FileList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true);
}

void FileList::SetDirectory(const std::string& directory) {
  directory_ = directory;
  Refill();
}

void FileList::SetPattern(const QString& pattern) {
  pattern_ = pattern;
  Refill();
}

std::string FileList::EntryName(int index) const {
  return item(index)->data(kNameRole).toByteArray().toStdString();
}

std::vector<std::string> FileList::SelectedNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < count(); ++i) {
    if (item(i)->isSelected()) names.push_back(EntryName(i));
  }
  return names;
}

void FileList::Refill() {
  // Refilling is no selection change of the user's: the summary stays as it is.
  const QSignalBlocker quiet(this);
  clear();
  // A pattern set before any directory is only stored; it takes effect with the next SetDirectory.
  if (directory_.empty()) return;

  const QRegularExpression expression = PatternExpression(pattern_);
  std::vector<Entry> entries;
  std::error_code error;
  // A read error ends the scan; entries found before it are still shown.
  for (fs::directory_iterator it(directory_, fs::directory_options::skip_permission_denied, error);
       !error && it != fs::directory_iterator(); it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name.starts_with('.')) continue;
    // Kept apart from the loop's error: an entry whose type cannot be read is skipped, and the
    // scan goes on.
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    QString text = QFile::decodeName(name.c_str());
    if (!expression.match(text).hasMatch()) continue;
    entries.push_back({std::move(name), std::move(text)});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    const int order = a.text.compare(b.text, Qt::CaseInsensitive);
    // Names equal but for case are ordered by bytes, so "A.stl" comes before "a.stl" on every
    // refill.
    return order != 0 ? order < 0 : a.name < b.name;
  });
  for (const Entry& entry : entries) {
    auto* item = new QListWidgetItem(entry.text, this);
    item->setData(kNameRole, QByteArray::fromStdString(entry.name));
  }
}

}  // namespace tesslar::ui
