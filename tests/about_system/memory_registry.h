#pragma once
// A registry held in memory for the tests of the lookups: keys with values, and keys that
// refuse write access.

#include <map>
#include <string>
#include <utility>

#include "registry.h"
#include "registry_cases.h"

namespace tesslar::about::testing {

// The rights that change a key, which a read-only key refuses.
inline constexpr std::uint32_t kKeyWriteRights = kKeySetValue | kKeyCreateSubKey | kKeyCreateLink;

// Keys are written below HKEY_LOCAL_MACHINE, the only root the lookups use.
class MemoryRegistry final : public Registry, public WritableRegistry {
 public:
  void Reset() override;
  // Adds an empty key (or changes the access of an existing one). A read-only key refuses
  // every open that asks for a right to change it, as the system does for a user without
  // write permission.
  void AddKey(const std::string& path, bool readOnly) override;
  // Creates a missing key with read-write access.
  void SetValue(const std::string& path, const std::string& name, std::uint32_t type,
                const std::string& bytes) override;
  Registry& Reader() override { return *this; }
  bool CanMakeReadOnlyKeys() const override { return true; }

  RegistryStatus OpenKey(RegistryRoot root, const std::string& subKey, std::uint32_t options,
                         std::uint32_t accessMask, RegistryKey& key) override;
  RegistryStatus QueryValue(RegistryKey key, const std::string& valueName, std::uint32_t& type,
                            std::span<char> buffer, std::uint32_t& storedBytes) override;
  void CloseKey(RegistryKey key) override;

 private:
  struct Value {
    std::uint32_t type = kRegNone;
    std::string bytes;
  };
  struct Key {
    bool readOnly = false;
    std::map<std::string, Value> values;
  };
  struct Handle {
    const Key* key = nullptr;
    std::uint32_t granted = 0;
  };

  std::map<std::pair<RegistryRoot, std::string>, Key> keys_;
  std::map<RegistryKey, Handle> open_;
  RegistryKey nextHandle_ = 1;
};

}  // namespace tesslar::about::testing
