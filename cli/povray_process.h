#pragma once
// Starts POV-Ray, or a program that works on its pictures, and waits for it: found on
// PATH, started with an argument list (never through a shell) in the job's directory,
// its output kept in the job's log for the message when it fails.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tesslar/preview.h"
#include "tesslar/render_job.h"

namespace tesslar::cli {

struct RenderResult {
  enum class Status { Rendered, NotFound, Failed };
  Status status = Status::Failed;
  std::string problem;  // for Failed: the program's first error line or how it ended
};

// Runs the job and waits for it. terminal: the stream that shows how far POV-Ray is, as
// the progress line, or null for none. (Windows keeps the output in the log only.)
RenderResult RunJob(const ProcessJob& job, std::FILE* terminal);

// Runs the jobs side by side, each POV-Ray rendering its run of the frames, and waits
// for all; terminal shows how many of the frames are done ("Bild 3 von 36"). The
// result is the first job's that failed, else Rendered.
RenderResult RunSideBySide(const std::vector<ProcessJob>& jobs, int frames, std::FILE* terminal);

// The preview's render, as RunJob runs it.
RenderResult RenderPreview(const PreviewScene& preview, std::FILE* terminal);

// Whether the program would be found on PATH; on Windows always true, where starting it
// tells.
bool FoundOnPath(std::string_view program);

}  // namespace tesslar::cli
