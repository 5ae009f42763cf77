#include "tesslar/native_path.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tesslar {

#ifdef _WIN32

// The system's narrow calls (fopen, CreateFileA) read a name in the ANSI code page. The
// wide calls after the same conversion reach the same file, and let std::filesystem, which
// works in UTF-16 here and would read and give narrow text in other encodings, agree with
// the calls that open files.
std::filesystem::path NativePath(const std::string& path) {
  if (path.empty()) return {};
  const int size = static_cast<int>(path.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, path.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), size, text.data(), length);
  return std::filesystem::path(std::move(text));
}

std::string PathText(const std::filesystem::path& path) {
  const std::wstring& text = path.native();
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

#else

std::filesystem::path NativePath(const std::string& path) { return std::filesystem::path(path); }

std::string PathText(const std::filesystem::path& path) { return path.native(); }

#endif

std::filesystem::path NormalAbsolutePath(const std::filesystem::path& path,
                                         std::error_code& error) {
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return {};
  const bool climbs = std::any_of(absolute.begin(), absolute.end(),
                                  [](const std::filesystem::path& part) { return part == ".."; });
  return climbs ? std::filesystem::weakly_canonical(absolute, error) : absolute.lexically_normal();
}

}  // namespace tesslar
