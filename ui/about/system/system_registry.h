#pragma once
// The registry of the machine the program runs on.

#include "registry.h"

namespace tesslar::about {

// The system's registry on Windows; elsewhere an empty one in which every key is missing.
Registry& SystemRegistry();

}  // namespace tesslar::about
