// The errors every file system throws, and their German wording for the user.

#include <utility>

#include "tesslar/file_system.h"

namespace tesslar {

FileError::FileError(Access access, std::string path, std::string reason)
    : std::runtime_error(path + ": " + reason),
      access_(access),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

std::string FileError::Message() const {
  const char* verb =
      access_ == Access::Read ? " kann nicht gelesen werden: " : " kann nicht geschrieben werden: ";
  return "Datei " + path_ + verb + reason_;
}

InputOpenError::InputOpenError(std::string path, std::string reason)
    : FileError(Access::Read, std::move(path), std::move(reason)) {}

}  // namespace tesslar
