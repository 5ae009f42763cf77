#pragma once
// The paths of a run's request made absolute and checked: the scene file's, and the
// input files', which must lie in one directory.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"

namespace tesslar::cli {

// A directory separator of the system: '/', and '\\' on Windows.
bool IsSeparator(char c);

// Absolute, without "." segments and without a separator at the end; ".." is resolved
// by the file system, since a symbolic link before it makes a lexical cut wrong.
// Empty with problem set when a directory on the way cannot be looked at.
std::string AbsolutePath(const std::filesystem::path& path, std::string& problem);

// Makes request.scenePath absolute, when given: a directory (named so, or existing)
// takes the proposed name inside it instead of becoming the hidden name ".pov".
std::optional<UsageError> ResolveScenePath(RunRequest& request);

// Puts the files given, relative to cwd or absolute, into request.directory and
// request.names; refused unless each is a file's name and all lie in one directory.
std::optional<UsageError> ResolveInputFiles(RunRequest& request,
                                            const std::vector<std::string>& files,
                                            const std::filesystem::path& cwd);

}  // namespace tesslar::cli
