#pragma once
// What a front end shows of the files it is about to convert: how many, how many
// bytes, and the progress count that a run of them reaches.

#include <cstdint>
#include <string>
#include <vector>

#include "tesslar/file_system.h"

namespace tesslar {

struct SelectionSummary {
  std::int32_t files = 0;
  std::uint64_t bytes = 0;  // a file whose size cannot be read counts 0

  // A run counts every line's length plus 2, so for CR LF files it ends at the bytes;
  // 2 more per file leave room for a last line without line end.
  std::int64_t ProgressRange() const {
    return static_cast<std::int64_t>(bytes) + 2 * std::int64_t{files};
  }
};

// names without directory, as a run is given them.
SelectionSummary SummarizeSelection(const std::string& directory,
                                    const std::vector<std::string>& names,
                                    const FileSystem& files = DiskFileSystem::Instance());

}  // namespace tesslar
