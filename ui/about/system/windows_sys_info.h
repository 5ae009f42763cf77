#pragma once
// How the about box finds and starts the system information tool of Windows: from the
// registry, with the file test and the program start passed in so the steps can be tried
// on any system.

#include <functional>
#include <string>

#include "registry.h"

namespace tesslar::about {

inline constexpr const char* kMsInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
inline constexpr const char* kMsInfoPathValue = "PATH";
inline constexpr const char* kSharedToolsLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
inline constexpr const char* kMsInfoDirectoryValue = "MSINFO";
inline constexpr const char* kMsInfoFileName = "\\MSINFO32.EXE";

struct WindowsSysInfoSystem {
  Registry& registry;
  // True when the path names an existing ordinary file.
  std::function<bool(const std::string& path)> fileExists;
  // Starts a command line in a normal window with focus, without waiting; false when the
  // system refuses.
  std::function<bool(const std::string& commandLine)> startProgram;
};

// Starts the tool from the path registered for it, or else from the registered tools
// directory if the file is there. Returns false when nothing was started, for whatever
// reason, an exception of a lookup, the file test or the start included; the caller then
// tells the user that the tool is not available.
bool StartWindowsSysInfo(const WindowsSysInfoSystem& system);

}  // namespace tesslar::about
