/*
 * Keeps the path of each open handle in a map, filled after a successful OpenKey and cleared by
 * CloseKey. QueryValue gets only a handle, so it takes the path for its record from there.
 */
#include "recording_registry.h"

namespace tesslar::about::testing {

RegistryStatus RecordingRegistry::OpenKey(RegistryRoot root, const std::string& subKey,
                                          std::uint32_t options, std::uint32_t accessMask,
                                          RegistryKey& key) {
  const RegistryStatus status = inner_.OpenKey(root, subKey, options, accessMask, key);
  if (status == kRegistrySuccess) {
    open_[key] = subKey;
  }
  return status;
}

RegistryStatus RecordingRegistry::QueryValue(RegistryKey key, const std::string& valueName,
                                             std::uint32_t& type, std::span<char> buffer,
                                             std::uint32_t& storedBytes) {
  const auto handle = open_.find(key);
  // Recorded before the inner registry answers, so failed reads are listed too; a handle that is
  // not open appears under "?".
  reads_.push_back((handle != open_.end() ? handle->second : std::string("?")) + "\\" + valueName);
  return inner_.QueryValue(key, valueName, type, buffer, storedBytes);
}

void RecordingRegistry::CloseKey(RegistryKey key) {
  open_.erase(key);
  inner_.CloseKey(key);
}

}  // namespace tesslar::about::testing
