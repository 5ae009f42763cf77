#pragma once
// What runs and renders killed outright (SIGKILL, the power gone) left on disk, which
// no interrupt could remove: the hidden temporary files beside a run's outputs and the
// render directories below the temporary directory. Only Tesslar's own are taken, by
// their names and owner, of a process that is gone, and that no live process holds
// (an orphaned POV-Ray still rendering in its directory).

#include <string>
#include <vector>

#include "tesslar/file_system.h"

namespace tesslar {

// Removes them from directories (hidden files) and from the temporary directory
// (render directories). Does nothing where the system cannot say which process made
// a name or whether it lives (Windows).
LeftoversRemoved RemoveLeftoversOnDisk(const std::vector<std::string>& directories);

}  // namespace tesslar
