#include "system_registry.h"

#ifdef _WIN32
#include "windows_system.h"
#endif

namespace tesslar::about {
namespace {

#ifndef _WIN32
// The registry of a system that has none: every key is missing.
class NoRegistry final : public Registry {
 public:
  RegistryStatus OpenKey(RegistryRoot /*root*/, const std::string& /*subKey*/,
                         std::uint32_t /*options*/, std::uint32_t /*accessMask*/,
                         RegistryKey& /*key*/) override {
    return kRegistryFileNotFound;
  }
  RegistryStatus QueryValue(RegistryKey /*key*/, const std::string& /*valueName*/,
                            std::uint32_t& /*type*/, std::span<char> /*buffer*/,
                            std::uint32_t& /*storedBytes*/) override {
    return kRegistryInvalidHandle;
  }
  void CloseKey(RegistryKey /*key*/) override {}
};
#endif

}  // namespace

Registry& SystemRegistry() {
#ifdef _WIN32
  static WindowsRegistry registry;
#else
  static NoRegistry registry;
#endif
  return registry;
}

}  // namespace tesslar::about
