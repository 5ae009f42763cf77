#pragma once
// How the about box starts a system information program on desktops other than Windows:
// the first of a few well-known programs found on PATH.

#include <QString>
#include <QStringList>
#include <vector>

namespace tesslar::about {

struct SysInfoProgram {
  QString name;
  QStringList arguments;
};

// The programs looked for, in order of preference.
const std::vector<SysInfoProgram>& DesktopSysInfoPrograms();

// Starts the first of DesktopSysInfoPrograms() found on PATH in a process of its own,
// without a shell and without waiting. False when none is found or its start fails; a
// later program is not tried then.
bool StartDesktopSysInfo();

}  // namespace tesslar::about
