#pragma once
// Starts POV-Ray for a preview and waits for it: found on PATH, started with an
// argument list (never through a shell) in the preview's directory, its output kept in
// a file there for the message when it fails.

#include <cstdio>
#include <string>

#include "tesslar/preview.h"

namespace tesslar::cli {

struct RenderResult {
  enum class Status { Rendered, NotFound, Failed };
  Status status = Status::Failed;
  std::string problem;  // for Failed: POV-Ray's first error line or how it ended
};

// terminal: the stream that shows how far POV-Ray is, as the progress line, or null for
// none. (Windows keeps POV-Ray's output in the file only.)
RenderResult RenderPreview(const PreviewScene& preview, std::FILE* terminal);

}  // namespace tesslar::cli
