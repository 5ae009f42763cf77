#pragma once
// The pictures a completed run renders on request: the preview, the scene as written,
// the turntable animation, the views sheet and the thumbnails of the inputs. Each
// failure is reported on stderr; the run's files stay as they are whatever happens here.

#include "command_line.h"
#include "tesslar/conversion_run.h"

namespace tesslar::cli {

// Renders every picture the request asks for, in that order, and stops at the first
// that fails. False when one failed.
bool RenderPictures(const RunRequest& request, const RunOutcome& outcome);

}  // namespace tesslar::cli
