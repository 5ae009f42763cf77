#pragma once
// Whole files as Qt bytes, for the window tests.

#include <QByteArray>
#include <QFile>
#include <QString>

#include "engine_test_support.h"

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

// The text with the date of its head line taken out (see tesslar::testing::WithoutDate).
inline QByteArray WithoutDate(const QByteArray& text) {
  return QByteArray::fromStdString(tesslar::testing::WithoutDate(text.toStdString()));
}

}  // namespace tesslar::ui::testing
