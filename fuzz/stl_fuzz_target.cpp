// libFuzzer entry: any failed check is a crash, with the difference printed first.

#include <cstdio>
#include <cstdlib>

#include "stl_fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure = tesslar::fuzz::CheckTranslation(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "tesslar fuzz check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
