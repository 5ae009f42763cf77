/*
 * Hands out one process-wide registry, created on the first call, its kind fixed at compile time.
 */
#include "system_registry.h"

#ifdef _WIN32
#include "windows_system.h"
#else
#include "memory_registry.h"
#endif

namespace tesslar::about {

Registry& SystemRegistry() {
#ifdef _WIN32
  static WindowsRegistry registry;
#else
  static MemoryRegistry registry;
#endif
  return registry;
}

}  // namespace tesslar::about
