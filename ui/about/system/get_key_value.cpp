#include "get_key_value.h"

#include <array>
#include <cstdint>

namespace tesslar::about {
namespace {

constexpr std::size_t kValueBufferSize = 1024;

// Closes the key on every way out, the exception for an empty value included.
class OpenKeyGuard {
 public:
  OpenKeyGuard(Registry& registry, RegistryKey key) : registry_(registry), key_(key) {}
  ~OpenKeyGuard() { registry_.CloseKey(key_); }
  OpenKeyGuard(const OpenKeyGuard&) = delete;
  OpenKeyGuard& operator=(const OpenKeyGuard&) = delete;

 private:
  Registry& registry_;
  RegistryKey key_;
};

std::string HexFromLastByteToFirst(const char* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "&h";
  for (std::size_t i = count; i > 0; --i) {
    const auto byte = static_cast<unsigned char>(bytes[i - 1]);
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

}  // namespace

bool GetKeyValue(Registry& registry, RegistryRoot KeyRoot, const std::string& KeyName,
                 const std::string& SubKeyRef, std::string& KeyVal) {
  // Read access is all the lookup needs; asking for write rights as well would make the
  // system refuse the key to every user who may not change it.
  RegistryKey key = 0;
  if (registry.OpenKey(KeyRoot, KeyName, 0, kKeyRead, key) != kRegistrySuccess) {
    KeyVal.clear();
    return false;
  }
  const OpenKeyGuard guard(registry, key);

  std::array<char, kValueBufferSize> buffer{};
  std::uint32_t type = kRegNone;
  std::uint32_t stored = 0;
  if (registry.QueryValue(key, SubKeyRef, type, buffer, stored) != kRegistrySuccess ||
      stored > buffer.size()) {
    KeyVal.clear();
    return false;
  }
  if (stored == 0) {
    throw EmptyRegistryValue("registry value " + KeyName + "\\" + SubKeyRef + " holds no data");
  }

  // One final zero byte goes, whatever the type: the terminator of a text, or the
  // most significant byte of a small number.
  const std::size_t length = buffer[stored - 1] == '\0' ? stored - 1 : stored;
  if (type == kRegSz) {
    KeyVal.assign(buffer.data(), length);
  } else if (type == kRegDword) {
    KeyVal = HexFromLastByteToFirst(buffer.data(), length);
  }
  return true;
}

}  // namespace tesslar::about
