#pragma once
// What the technical views of a scene cannot do as asked, for the user: a solid cut
// without cut faces, an explosion of a single solid. A run tells them as it ends, the
// window as they come up.

#include <string>
#include <vector>

#include "tesslar/scene_options.h"
#include "tesslar/scene_record.h"

namespace tesslar {

struct TechnicalNote {
  std::string text;
  bool warning = false;  // else an information
  bool operator==(const TechnicalNote&) const = default;
};

// The notes of a scene of record written with options. A solid counts as open only
// where the record knows (SceneRecord::readyToCut).
std::vector<TechnicalNote> TechnicalNotes(const SceneOptions& options, const SceneRecord& record);

}  // namespace tesslar
