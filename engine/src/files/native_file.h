#pragma once
// Opening an input file by a system path through the C runtime (on Windows; elsewhere
// the disk file system opens inputs itself, without waiting). Outputs are created by
// the disk primitives (disk_primitives.h).

#include <cstdio>
#include <filesystem>

namespace tesslar {

// Opens an existing file for reading bytes; nullptr with errno set on failure.
std::FILE* OpenForReadingBytes(const std::filesystem::path& path);

}  // namespace tesslar
