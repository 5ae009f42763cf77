#pragma once
// What the disk file system's inputs, outputs and spool files share.

#include <string>

namespace tesslar {

// The parent directory of path as a text, "" for a bare name.
std::string DirectoryOf(const std::string& path);

// The way from directory `from` to directory `to`, as a program whose working directory
// is `from` follows it: relative ("../parts") where both lie below one root, else `to`
// in full (another drive on Windows), "." for one directory, with '/' between its
// parts, which every system takes. `from` is resolved through its links first, since
// ".." leads up from where a link leads, not from where it lies; `to` is taken as
// NormalAbsolutePath gives it. Parts are compared as the file system compares them.
std::string RouteBetween(const std::string& from, const std::string& to);

}  // namespace tesslar
