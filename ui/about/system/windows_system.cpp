/*
 * Connects the registry interface and the start of programs to the narrow-character Windows calls;
 * on other systems it compiles to nothing. Compile-time checks tie the constants of registry.h to
 * the system's, so status codes, rights and value types pass through without translation. A key
 * travels as an integer from OpenKey through QueryValue to CloseKey. The file test and the program
 * start are free functions that the about box hands to StartWindowsSysInfo.
 */
#ifdef _WIN32

#include "windows_system.h"

#include <windows.h>

#include <vector>

namespace tesslar::about {

// registry.h names the system's values without its headers; here both are seen.
static_assert(kRegistrySuccess == ERROR_SUCCESS && kRegistryFileNotFound == ERROR_FILE_NOT_FOUND &&
              kRegistryAccessDenied == ERROR_ACCESS_DENIED &&
              kRegistryInvalidHandle == ERROR_INVALID_HANDLE &&
              kRegistryMoreData == ERROR_MORE_DATA);
static_assert(kKeyQueryValue == KEY_QUERY_VALUE && kKeySetValue == KEY_SET_VALUE &&
              kKeyCreateSubKey == KEY_CREATE_SUB_KEY &&
              kKeyEnumerateSubKeys == KEY_ENUMERATE_SUB_KEYS && kKeyNotify == KEY_NOTIFY &&
              kKeyCreateLink == KEY_CREATE_LINK && kReadControl == READ_CONTROL &&
              kKeyRead == KEY_READ);
static_assert(kRegNone == REG_NONE && kRegSz == REG_SZ && kRegExpandSz == REG_EXPAND_SZ &&
              kRegDword == REG_DWORD);

namespace {

// The predefined roots are 32-bit values that the system widens with their sign.
HKEY HandleOfRoot(RegistryRoot root) {
  // Going through the signed LONG makes the widening copy the top bit: in a 64-bit program
  // 0x80000002 becomes 0xFFFFFFFF80000002.
  return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
}

HKEY HandleOfKey(RegistryKey key) { return reinterpret_cast<HKEY>(key); }

}  // namespace

RegistryStatus WindowsRegistry::OpenKey(RegistryRoot root, const std::string& subKey,
                                        std::uint32_t options, std::uint32_t accessMask,
                                        RegistryKey& key) {
  HKEY opened = nullptr;
  const LONG status =
      RegOpenKeyExA(HandleOfRoot(root), subKey.c_str(), options, accessMask, &opened);
  // On failure the caller's key stays as it was, so it may be used only after success.
  if (status == ERROR_SUCCESS) {
    key = reinterpret_cast<RegistryKey>(opened);
  }
  return status;
}

RegistryStatus WindowsRegistry::QueryValue(RegistryKey key, const std::string& valueName,
                                           std::uint32_t& type, std::span<char> buffer,
                                           std::uint32_t& storedBytes) {
  DWORD valueType = REG_NONE;
  // Goes in as the buffer's capacity and comes back as the value's size. For a value too large it
  // is the size needed, so storedBytes can then exceed the buffer.
  DWORD size = static_cast<DWORD>(buffer.size());
  const LONG status = RegQueryValueExA(HandleOfKey(key), valueName.c_str(), nullptr, &valueType,
                                       reinterpret_cast<LPBYTE>(buffer.data()), &size);
  type = valueType;
  storedBytes = size;
  return status;
}

void WindowsRegistry::CloseKey(RegistryKey key) { RegCloseKey(HandleOfKey(key)); }

bool IsOrdinaryFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool StartInNormalWindow(const std::string& commandLine) {
  if (commandLine.empty()) {
    return false;
  }
  // The system may write into the command line while it parses it.
  std::vector<char> writable(commandLine.begin(), commandLine.end());
  // The call reads up to a zero byte, which the copied characters do not include.
  writable.push_back('\0');

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // Without this flag the system ignores wShowWindow.
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  // Closing both handles does not end the program; keeping them would leak two handles per start.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace tesslar::about

#endif  // _WIN32
