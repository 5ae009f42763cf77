#pragma once
// The counters of one conversion run, passed to the translation of every file and
// never reset between files.

#include <cstdint>

namespace tesslar {

struct RunCounters {
  std::int64_t Rows = 0;       // lines read, every line counted
  std::int64_t Triangles = 0;  // triangles written
  std::int64_t BytesRead = 0;  // sum of every line's length in bytes plus 2
};

}  // namespace tesslar
