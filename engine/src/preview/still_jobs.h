#pragma once
// The jobs of one still picture in a render's directory: one POV-Ray render, or for a
// transparent picture of a studio scene three (the parts alone, the floor with their
// shadow, the floor alone) joined by ImageMagick's convert into the parts over their
// shadow, which keeps the share of light the floor lost as its alpha.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tesslar/render_job.h"

namespace tesslar {

struct StillNames {
  std::string directory;  // the working directory
  std::string scene;      // these three relative to it
  std::string image;
  std::string library;
  std::string copies;   // a library searched before it, where not empty
  std::string logPath;  // where the programs' output is kept
  int width = 0;
  int height = 0;
};

// Gives the path of a name in the directory that an interrupt removes from now on.
using ClaimName = std::function<std::string(std::string_view name)>;

// The picture as the image of names; the layers' images and what POV-Ray keeps of
// them are claimed.
std::vector<ProcessJob> StillJobs(const StillNames& names, const PictureSettings& settings,
                                  bool studio, const ClaimName& claim);

// The names that the layers of a picture of that name leave beside it.
std::vector<std::string> LayerNames(std::string_view image);

}  // namespace tesslar
