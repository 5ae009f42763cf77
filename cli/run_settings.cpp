/*
 * Turns a parsed request into the engine's settings: the output paths that are set decide what the
 * run gathers for the pictures made after it.
 */
#include "run_settings.h"

namespace tesslar::cli {

bool ChecksFixedCamera(const RunRequest& request) {
  return !request.scene.fitCamera && !request.scene.camera && !request.quiet;
}

RunSettings RunSettingsOf(const RunRequest& request) {
  RunSettings settings;
  settings.sceneWithoutConvertedFile = false;
  settings.scene = request.scene;
  const bool framedPictures = !request.previewPath.empty() || !request.turntablePath.empty() ||
                              !request.thumbnailDirectory.empty() || !request.sheetPath.empty();
  settings.collectExtents = framedPictures || ChecksFixedCamera(request);
  // The views sheet draws the edges, which are measured from the triangles.
  settings.keepTriangles = !request.sheetPath.empty();
  // A render alone has no use for the extents, so renderPath counts here but not among the framed
  // pictures.
  settings.pictureIncludes = framedPictures || !request.renderPath.empty();
  settings.output = request.options;
  settings.removeLeftovers = true;
  return settings;
}

}  // namespace tesslar::cli
