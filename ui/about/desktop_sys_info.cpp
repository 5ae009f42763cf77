#include "desktop_sys_info.h"

#include <QProcess>
#include <QStandardPaths>

namespace tesslar::about {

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
