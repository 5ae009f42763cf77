/*
 * Probes a fixed list of font paths and falls back on a bare file name, so a search without a hit
 * still yields a font.
 */
#include "preview/sheet_font.h"

#include <array>
#include <string_view>

namespace tesslar {

namespace {

// Where the systems keep such a font; POV-Ray takes '/' on Windows too.
constexpr std::array<std::string_view, 7> kCandidates = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/local/share/fonts/DejaVuSans.ttf",
    "C:/Windows/Fonts/arial.ttf",
    "/Library/Fonts/Arial.ttf",
};

}  // namespace

SheetFont FindSheetFont(FileSystem& files) {
  // The list's order is the preference: the first regular file ends the search.
  for (const std::string_view candidate : kCandidates) {
    const std::string path(candidate);
    if (files.Inspect(path).kind == FileFacts::Kind::Regular) return {path, true};
  }
  // Returned without a look at the disk; false marks it as lacking "ß".
  return {"timrom.ttf", false};
}

}  // namespace tesslar
