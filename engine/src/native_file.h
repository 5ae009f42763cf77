#pragma once
// Opening files by a system path, for reading and for a new output file: the one place
// where the engine reaches the C runtime's open calls.

#include <cstdio>
#include <filesystem>

namespace tesslar {

// Opens an existing file for reading bytes; nullptr with errno set on failure.
std::FILE* OpenForReadingBytes(const std::filesystem::path& path);

// Creates a new file for writing bytes, never one that exists already (errno EEXIST then);
// nullptr with errno set on failure.
std::FILE* CreateNewForWritingBytes(const std::filesystem::path& path);

}  // namespace tesslar
