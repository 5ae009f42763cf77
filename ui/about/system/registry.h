#pragma once
// The narrow-character registry calls the about box needs (open a key, read one value,
// close it), as an interface so the lookup runs against the system or against memory.

#include <cstdint>
#include <span>
#include <string>

namespace tesslar::about {

// A registry root as the 32-bit handle value the system defines for it.
using RegistryRoot = std::uint32_t;
inline constexpr RegistryRoot kHkeyLocalMachine = 0x80000002u;

// An open key; only the registry that handed it out knows what it stands for.
using RegistryKey = std::uintptr_t;

// Status codes of the system's registry calls; 0 is success, anything else a refusal.
using RegistryStatus = long;
inline constexpr RegistryStatus kRegistrySuccess = 0;
inline constexpr RegistryStatus kRegistryFileNotFound = 2;
inline constexpr RegistryStatus kRegistryAccessDenied = 5;
inline constexpr RegistryStatus kRegistryInvalidHandle = 6;
inline constexpr RegistryStatus kRegistryMoreData = 234;

// Access rights of a key: the single rights, and the read rights together.
inline constexpr std::uint32_t kKeyQueryValue = 0x0001;
inline constexpr std::uint32_t kKeySetValue = 0x0002;
inline constexpr std::uint32_t kKeyCreateSubKey = 0x0004;
inline constexpr std::uint32_t kKeyEnumerateSubKeys = 0x0008;
inline constexpr std::uint32_t kKeyNotify = 0x0010;
inline constexpr std::uint32_t kKeyCreateLink = 0x0020;
inline constexpr std::uint32_t kReadControl = 0x00020000;
inline constexpr std::uint32_t kKeyRead =
    kReadControl | kKeyQueryValue | kKeyEnumerateSubKeys | kKeyNotify;

// Value types.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegDword = 4;

class Registry {
 public:
  virtual ~Registry() = default;

  // Opens `subKey` below `root` with the rights in `accessMask`; sets `key` on success.
  virtual RegistryStatus OpenKey(RegistryRoot root, const std::string& subKey,
                                 std::uint32_t options, std::uint32_t accessMask,
                                 RegistryKey& key) = 0;

  // Reads the value `valueName` of an open key into `buffer`. On success `type` and
  // `storedBytes` tell the value's type and how many bytes of `buffer` it filled; a value
  // larger than `buffer` gives kRegistryMoreData.
  virtual RegistryStatus QueryValue(RegistryKey key, const std::string& valueName,
                                    std::uint32_t& type, std::span<char> buffer,
                                    std::uint32_t& storedBytes) = 0;

  virtual void CloseKey(RegistryKey key) = 0;
};

}  // namespace tesslar::about
