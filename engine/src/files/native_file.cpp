/*
 * Opens a file for reading bytes untranslated, through the wide call on Windows, where paths hold
 * UTF-16.
 */
#include "files/native_file.h"

namespace tesslar {

#ifdef _WIN32

std::FILE* OpenForReadingBytes(const std::filesystem::path& path) {
  return _wfopen(path.c_str(), L"rb");
}

#else

std::FILE* OpenForReadingBytes(const std::filesystem::path& path) {
  return std::fopen(path.c_str(), "rb");
}

#endif

}  // namespace tesslar
