#pragma once
// A registry that passes every call on to another one and records what was read and
// which keys are still open, so that a test sees the same on the registry in memory and
// on the system's.

#include <map>
#include <string>
#include <vector>

#include "registry.h"

namespace tesslar::about::testing {

class RecordingRegistry final : public Registry {
 public:
  explicit RecordingRegistry(Registry& inner) : inner_(inner) {}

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
  Registry& inner_;
  std::map<RegistryKey, std::string> open_;
  std::vector<std::string> reads_;
};

}  // namespace tesslar::about::testing
