#pragma once
// The font of a views sheet's labels: a sans serif of the system that has every letter
// of the labels, "ß" too, which none of POV-Ray's own fonts has.

#include <string>

#include "tesslar/file_system.h"

namespace tesslar {

struct SheetFont {
  std::string file;    // as the scene names it to POV-Ray
  bool sharpS = true;  // it has "ß"; POV-Ray's own, the last resort, has not
};

SheetFont FindSheetFont(FileSystem& files);

}  // namespace tesslar
