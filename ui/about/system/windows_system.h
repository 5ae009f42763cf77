#pragma once
// The Windows side of the system information lookup: the registry through the system's
// narrow-character calls, the file test and the program start. Windows builds only.

#ifdef _WIN32

#include <string>

#include "registry.h"

namespace tesslar::about {

class WindowsRegistry final : public Registry {
 public:
  RegistryStatus OpenKey(RegistryRoot root, const std::string& subKey, std::uint32_t options,
                         std::uint32_t accessMask, RegistryKey& key) override;
  RegistryStatus QueryValue(RegistryKey key, const std::string& valueName, std::uint32_t& type,
                            std::span<char> buffer, std::uint32_t& storedBytes) override;
  void CloseKey(RegistryKey key) override;
};

// True when `path` (in the system code page) names an existing file that is no directory.
bool IsOrdinaryFile(const std::string& path);

// Starts `commandLine` in a normal window that takes the focus and does not wait for it.
bool StartInNormalWindow(const std::string& commandLine);

}  // namespace tesslar::about

#endif  // _WIN32
