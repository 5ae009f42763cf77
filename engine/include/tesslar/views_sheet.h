#pragma once
// The views sheet of a run: one picture with the front view, the top view below it, the
// view from the left to its right (as projection method 1 arranges them) and an iso
// view in the free corner, all without perspective and at one scale, each framed and
// labelled, in the drawing look. Rendered by POV-Ray from a scene of its own in a
// preview's temporary directory; the front ends run its job as a picture's.

#include <memory>
#include <string>

#include "tesslar/preview.h"
#include "tesslar/render_job.h"
#include "tesslar/scene_options.h"
#include "tesslar/scene_record.h"

namespace tesslar {

class ViewsSheet {
 public:
  // The record's assembly with placement's scale, turn, materials and technical views
  // (less the silhouette, which belongs to one side). Throws FileError.
  ViewsSheet(const SceneRecord& record, const SceneOptions& placement,
             const PictureSettings& settings,
             const RunEnvironment& environment = RunEnvironment::System());

  ~ViewsSheet();
  ViewsSheet(const ViewsSheet&) = delete;
  ViewsSheet& operator=(const ViewsSheet&) = delete;

  const PreviewScene& preview() const { return preview_; }

  struct Plan;  // the sheet worked out before its scene is written

 private:
  std::unique_ptr<const Plan> plan_;
  PreviewScene preview_;
};

}  // namespace tesslar
