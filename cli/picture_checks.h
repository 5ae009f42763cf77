#pragma once
// The pictures a run's request asks for, checked before the run: each option's file a
// file's name, made absolute, and no picture overwriting a file of the run or another.

#include <optional>

#include "command_line.h"

namespace tesslar::cli {

// Makes the paths of --preview, --render, --turntable, --sheet and --thumbnails
// absolute; refused when a picture's name is no file's name or a directory, or the
// thumbnails' directory is a file.
std::optional<UsageError> ResolvePictureFiles(RunRequest& request);

// Refused when a picture would overwrite a file of the run or one of another option's
// pictures. A file counts as the picture's when it is the same file (under whatever
// name or link), or when it is to be written under the picture's name in the picture's
// directory. Needs the request's paths absolute.
std::optional<UsageError> CheckPictureOverwrites(const RunRequest& request);

}  // namespace tesslar::cli
