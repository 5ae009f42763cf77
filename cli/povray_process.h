#pragma once
// Starts POV-Ray for a preview and waits for it: found on PATH, started with an
// argument list (never through a shell) in the preview's directory, its output kept in
// a file there for the message when it fails.

#include <string>

#include "tesslar/preview.h"

namespace tesslar::cli {

struct RenderResult {
  enum class Status { Rendered, NotFound, Failed };
  Status status = Status::Failed;
  std::string problem;  // for Failed: POV-Ray's first error line or how it ended
};

RenderResult RenderPreview(const PreviewScene& preview);

}  // namespace tesslar::cli
