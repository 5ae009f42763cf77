#include "desktop_sys_info.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <vector>

namespace tesslar::about {
namespace {

struct SysInfoProgram {
  QString name;
  QStringList arguments;
};

// The programs looked for, in order of preference.
const std::vector<SysInfoProgram>& DesktopSysInfoPrograms() {
  static const std::vector<SysInfoProgram> programs = {
      {QStringLiteral("hardinfo2"), {}},
      {QStringLiteral("hardinfo"), {}},
      {QStringLiteral("kinfocenter"), {}},
      // The settings program opens on its system overview page with this argument.
      {QStringLiteral("gnome-control-center"), {QStringLiteral("info-overview")}},
  };
  return programs;
}

}  // namespace

bool StartDesktopSysInfo() {
  for (const SysInfoProgram& program : DesktopSysInfoPrograms()) {
    const QString path = QStandardPaths::findExecutable(program.name);
    if (!path.isEmpty()) {
      return QProcess::startDetached(path, program.arguments);
    }
  }
  return false;
}

}  // namespace tesslar::about
