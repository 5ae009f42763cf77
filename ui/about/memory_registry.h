#pragma once
// A registry held in memory, for machines without one and for trying the lookups: keys
// with values, keys that refuse write access, and a record of what was read.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "registry.h"

namespace tesslar::about {

class MemoryRegistry final : public Registry {
 public:
  enum class Access { ReadWrite, ReadOnly };

  // Adds an empty key (or changes the access of an existing one). A read-only key refuses
  // every open that asks for a right to change it, as the system does for a user without
  // write permission.
  void AddKey(RegistryRoot root, const std::string& path, Access access = Access::ReadWrite);

  // Stores a value as raw bytes, creating its key with read-write access if needed.
  void SetValue(RegistryRoot root, const std::string& path, const std::string& name,
                std::uint32_t type, std::string bytes);

  RegistryStatus OpenKey(RegistryRoot root, const std::string& subKey, std::uint32_t options,
                         std::uint32_t accessMask, RegistryKey& key) override;
  RegistryStatus QueryValue(RegistryKey key, const std::string& valueName, std::uint32_t& type,
                            std::span<char> buffer, std::uint32_t& storedBytes) override;
  void CloseKey(RegistryKey key) override;

  // Every QueryValue so far, as "key path\value name", in call order.
  const std::vector<std::string>& Reads() const { return reads_; }
  // Keys opened and not yet closed.
  std::size_t OpenKeyCount() const { return open_.size(); }

 private:
  struct Value {
    std::uint32_t type = kRegNone;
    std::string bytes;
  };
  struct Key {
    Access access = Access::ReadWrite;
    std::map<std::string, Value> values;
  };
  struct Handle {
    const Key* key = nullptr;
    std::string path;
    std::uint32_t granted = 0;
  };

  std::map<std::pair<RegistryRoot, std::string>, Key> keys_;
  std::map<RegistryKey, Handle> open_;
  RegistryKey nextHandle_ = 1;
  std::vector<std::string> reads_;
};

}  // namespace tesslar::about
