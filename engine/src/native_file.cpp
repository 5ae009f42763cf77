#include "native_file.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#endif

namespace tesslar {

#ifdef _WIN32

std::FILE* OpenForReadingBytes(const std::filesystem::path& path) {
  return _wfopen(path.c_str(), L"rb");
}

std::FILE* CreateNewForWritingBytes(const std::filesystem::path& path) {
  // The C runtime here knows no "x" mode of fopen; the exclusive create of the lower level
  // does the same.
  const int descriptor =
      _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (descriptor < 0) return nullptr;
  std::FILE* file = _fdopen(descriptor, "wb");
  if (file == nullptr) {
    const int error = errno;
    _close(descriptor);
    errno = error;
  }
  return file;
}

#else

std::FILE* OpenForReadingBytes(const std::filesystem::path& path) {
  return std::fopen(path.c_str(), "rb");
}

std::FILE* CreateNewForWritingBytes(const std::filesystem::path& path) {
  return std::fopen(path.c_str(), "wbx");  // "x": never reuse an existing file
}

#endif

}  // namespace tesslar
