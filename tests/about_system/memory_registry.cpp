/*
 * Answers registry calls from two maps: keys_ holds the stored keys with their values, and open_
 * ties each handle to its key and to the rights asked for at opening. OpenKey checks the key's
 * write protection once, and QueryValue later goes by the rights kept with the handle. Handles
 * point into keys_, whose map nodes stay in place when further keys are added.
 */
#include "memory_registry.h"

#include <algorithm>

namespace tesslar::about::testing {

// Both maps go together, since open handles point at stored keys; the handle counter runs on, so
// old numbers are not given out again.
void MemoryRegistry::Reset() {
  keys_.clear();
  open_.clear();
}

void MemoryRegistry::AddKey(const std::string& path, bool readOnly) {
  keys_[{kHkeyLocalMachine, path}].readOnly = readOnly;
}

void MemoryRegistry::SetValue(const std::string& path, const std::string& name, std::uint32_t type,
                              const std::string& bytes) {
  keys_[{kHkeyLocalMachine, path}].values[name] = Value{type, bytes};
}

RegistryStatus MemoryRegistry::OpenKey(RegistryRoot root, const std::string& subKey,
                                       std::uint32_t /*options*/, std::uint32_t accessMask,
                                       RegistryKey& key) {
  const auto found = keys_.find({root, subKey});
  if (found == keys_.end()) {
    return kRegistryFileNotFound;
  }
  if (found->second.readOnly && (accessMask & kKeyWriteRights) != 0) {
    return kRegistryAccessDenied;
  }
  key = nextHandle_++;
  open_[key] = Handle{&found->second, accessMask};
  return kRegistrySuccess;
}

RegistryStatus MemoryRegistry::QueryValue(RegistryKey key, const std::string& valueName,
                                          std::uint32_t& type, std::span<char> buffer,
                                          std::uint32_t& storedBytes) {
  const auto handle = open_.find(key);
  if (handle == open_.end()) {
    return kRegistryInvalidHandle;
  }
  if ((handle->second.granted & kKeyQueryValue) == 0) {
    return kRegistryAccessDenied;
  }
  const auto value = handle->second.key->values.find(valueName);
  if (value == handle->second.key->values.end()) {
    return kRegistryFileNotFound;
  }
  const std::string& bytes = value->second.bytes;
  // Type and size are set before the size check, so a caller whose buffer is too small still
  // learns how many bytes are stored, while the buffer stays untouched.
  type = value->second.type;
  storedBytes = static_cast<std::uint32_t>(bytes.size());
  if (bytes.size() > buffer.size()) {
    return kRegistryMoreData;
  }
  std::copy(bytes.begin(), bytes.end(), buffer.begin());
  return kRegistrySuccess;
}

void MemoryRegistry::CloseKey(RegistryKey key) { open_.erase(key); }

}  // namespace tesslar::about::testing
