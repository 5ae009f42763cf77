/*
 * Converts between UTF-16 and the ANSI code page by measuring first and then filling a string of
 * that size, and reads and writes whole files in binary mode so line ends stay as they are.
 */
#include "ansi_text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace tesslar::testing {

std::string Ansi(const std::wstring& text) {
  const int size = static_cast<int>(text.size());
  BOOL lossy = FALSE;
  // With no buffer the call only returns the byte count; as the length is passed explicitly, no
  // terminating null is counted. Empty text gives 0 and so an empty string.
  const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, &lossy);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), size, bytes.data(), length, nullptr, &lossy);
  EXPECT_FALSE(lossy) << "code page " << GetACP() << " has no form for a name of the test";
  return bytes;
}

std::wstring Wide(const std::string& ansi) {
  const int size = static_cast<int>(ansi.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, text.data(), length);
  return text;
}

std::string ReadWide(const std::wstring& path) {
  std::FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) return "(missing)";
  std::string bytes;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    bytes.append(buffer, got);
  }
  std::fclose(file);
  return bytes;
}

void WriteWide(const std::wstring& path, const std::string& bytes) {
  std::FILE* file = _wfopen(path.c_str(), L"wb");
  const bool written =
      file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes before the check of written, so a short write still closes the file; its own
  // failure counts too, since buffered bytes may only reach the disk there.
  if (file == nullptr || std::fclose(file) != 0 || !written) {
    throw std::runtime_error("cannot write a file by its wide name");
  }
}

}  // namespace tesslar::testing
