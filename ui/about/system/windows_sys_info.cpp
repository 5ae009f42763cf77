#include "windows_sys_info.h"

#include <exception>

#include "get_key_value.h"

namespace tesslar::about {
namespace {

bool TryStart(const WindowsSysInfoSystem& system) {
  std::string commandLine;
  if (GetKeyValue(system.registry, kHkeyLocalMachine, kMsInfoKey, kMsInfoPathValue, commandLine)) {
    // The registered path is started as it is: its own start reports a missing file.
    return system.startProgram(commandLine);
  }
  std::string directory;
  if (!GetKeyValue(system.registry, kHkeyLocalMachine, kSharedToolsLocationKey,
                   kMsInfoDirectoryValue, directory)) {
    return false;
  }
  const std::string program = directory + kMsInfoFileName;
  if (!system.fileExists(program)) {
    return false;
  }
  return system.startProgram(program);
}

}  // namespace

bool StartWindowsSysInfo(const WindowsSysInfoSystem& system) {
  try {
    return TryStart(system);
  } catch (const std::exception&) {
    // Every error on the way has the same outcome for the user: the tool is not available.
    return false;
  }
}

}  // namespace tesslar::about
