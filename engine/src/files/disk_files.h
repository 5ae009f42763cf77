#pragma once
// What the disk file system's inputs, outputs and spool files share.

#include <string>

namespace tesslar {

// The system's wording of an error number.
std::string SystemReason(int error);

// The parent directory of path as a text, "" for a bare name.
std::string DirectoryOf(const std::string& path);

}  // namespace tesslar
