#pragma once
// Path texts and the system's paths. A path text holds bytes in the system's code page
// (the ANSI code page on Windows), as front ends receive names; std::filesystem takes and
// gives paths in the system's own form. These two convert, in both directions, the same
// way on every call.

#include <filesystem>
#include <string>
#include <system_error>

namespace tesslar {

// On Windows the bytes read in the ANSI code page; elsewhere the bytes as they are.
std::filesystem::path NativePath(const std::string& path);

// The path text of a system path: the inverse of NativePath.
std::string PathText(const std::filesystem::path& path);

// path made absolute, without "." and "..": a ".." is taken as the system takes it,
// from where a link on the way leads, so then the links before it are resolved.
// Sets error when a directory on the way cannot be looked at.
std::filesystem::path NormalAbsolutePath(const std::filesystem::path& path, std::error_code& error);

}  // namespace tesslar
