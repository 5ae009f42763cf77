// GetKeyValue over the registry in memory, and the registry the about box reads on a
// system that has none.

#include <gtest/gtest.h>

#include <string>

#include "get_key_value.h"
#include "memory_registry.h"
#include "registry_cases.h"
#include "system_registry.h"
#include "windows_sys_info.h"

namespace tesslar::about::testing {
namespace {

TEST(GetKeyValueInMemory, AnswersEveryRowOfTheValueTable) {
  MemoryRegistry registry;
  CheckValueLookups(registry);
}

#ifndef _WIN32
TEST(SystemRegistryWithoutRegistry, HasNoKeys) {
  std::string keyVal = "stale";
  EXPECT_FALSE(GetKeyValue(SystemRegistry(), kHkeyLocalMachine, kSharedToolsLocationKey,
                           kMsInfoDirectoryValue, keyVal));
  EXPECT_EQ(keyVal, "");
}
#endif

}  // namespace
}  // namespace tesslar::about::testing
