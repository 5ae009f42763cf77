#pragma once
// What the engine is asked to do beside the conversion for one request of the command
// line: which facts of the run it keeps for the pictures and notes that follow.

#include "command_line.h"
#include "tesslar/conversion_run.h"

namespace tesslar::cli {

// Whether the run tells of a fixed camera that cannot see the parts: only a scene
// without a camera of ours, and only where the run may say something.
bool ChecksFixedCamera(const RunRequest& request);

// The settings of the request's run: the extents only for framed pictures and the
// fixed camera's check, the triangles for the views sheet, the faster copies of large
// includes only for pictures.
RunSettings RunSettingsOf(const RunRequest& request);

}  // namespace tesslar::cli
