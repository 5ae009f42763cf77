#pragma once
// Path and text helpers: cut a path text at its last separator or its last dot.
// They work on the text alone and never touch the file system.

#include <string>
#include <string_view>

namespace tesslar {

// The one separator used to join paths and to find a path's file name.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// The text after the last separator; the whole argument when it holds none.
std::string_view FileNameOfPath(std::string_view path);

// The text after the last dot, looked for in the whole text (directories too);
// the whole argument when it holds no dot.
std::string_view ExtensionOfPath(std::string_view path);

// The text before the last dot; empty when the argument holds no dot.
std::string_view NameWithoutExtension(std::string_view path);

// directory + separator + name, whatever the directory ends with.
std::string JoinPath(std::string_view directory, std::string_view name);

// A byte as a message shows a control character in place of it: "\x0A".
std::string EscapedByte(unsigned char byte);

// text with each line feed written as EscapedByte does, so that a value cannot start a
// line of its own in a message of several lines.
std::string LineFeedsEscaped(std::string_view text);

// A path's key where the file system compares names: the path itself, and on Windows,
// whose file systems ignore case, the path with ASCII letters in lower case.
std::string PathKey(std::string_view path);

}  // namespace tesslar
