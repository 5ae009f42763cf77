#pragma once
// Finds a window's controls by their object names, for the window tests: a control that
// is missing ends the test program with its name, since no check after it could mean
// anything.

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace tesslar::ui::testing {

template <class Control>
Control* FindControl(const QObject* parent, const char* name) {
  auto* control = parent->findChild<Control*>(QString::fromLatin1(name));
  if (control == nullptr) {
    qFatal("%s has no control %s", parent->metaObject()->className(), name);
  }
  return control;
}

}  // namespace tesslar::ui::testing
