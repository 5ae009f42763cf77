#pragma once
// A directory of a process's own below the system's temporary directory, for the
// scenes and pictures of a render, which POV-Ray writes into by name.

#include <string>
#include <string_view>

namespace tesslar {

// Makes a new directory named prefix, the process's id, "-" and a random number
// ("tesslar-render-4711-8231"), readable by its owner only,
// and gives its absolute path. On POSIX the system's temporary directory is the first
// of TMPDIR, TMP, TEMP and TEMPDIR that is set, else /tmp. Throws FileError.
std::string MakeTemporaryDirectory(std::string_view prefix);

// The system's temporary directory, absolute, that MakeTemporaryDirectory makes its
// directories in. Throws FileError.
std::string TemporaryBaseDirectory();

// The process that made the directory of that name, a "tesslar-WORD-<process>-<number>"
// of MakeTemporaryDirectory; 0 for any other name.
long MakerOfTemporaryDirectory(std::string_view name);

}  // namespace tesslar
