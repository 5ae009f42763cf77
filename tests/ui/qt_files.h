#pragma once
// Whole files as Qt bytes, for the window tests.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tesslar::ui::testing {

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Empty when the file cannot be read.
inline QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace tesslar::ui::testing
