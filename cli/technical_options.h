#pragma once
// The values of the options for technical pictures (--section, --explode, --edges),
// read into the scene's technical views: each gives the complaint when it refuses one.

#include <optional>
#include <string>

#include "tesslar/technical_views.h"

namespace tesslar::cli {

// "x=12.5": one more plane, at most one on each axis.
std::optional<std::string> AddSection(TechnicalViews& views, const std::string& value);
// "1.5": the explosion's factor, 0 to kMostExplosion.
std::optional<std::string> SetExplosion(TechnicalViews& views, const std::string& value);
// "" or "40": the edges drawn, at that crease angle from 0 to 180 degrees.
std::optional<std::string> SetEdges(TechnicalViews& views, const std::string& value);

inline constexpr std::string_view kSectionComplaint =
    "Option --section braucht eine Ebene wie x=10, y=0 oder z=-2.5";
inline constexpr std::string_view kExplosionComplaint =
    "Option --explode braucht einen Faktor von 0 bis 10";
inline constexpr std::string_view kEdgesComplaint =
    "--edges braucht einen Winkel von 0 bis 180 Grad";

}  // namespace tesslar::cli
