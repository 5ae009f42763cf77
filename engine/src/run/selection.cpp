/*
 * Counts the selected names and adds up their sizes; a file whose size cannot be told still
 * counts, but adds 0 bytes.
 */
#include "tesslar/selection.h"

#include "tesslar/mod_std.h"

namespace tesslar {

SelectionSummary SummarizeSelection(const std::string& directory,
                                    const std::vector<std::string>& names,
                                    const FileSystem& files) {
  SelectionSummary summary;
  for (const std::string& name : names) {
    ++summary.files;
    summary.bytes += files.FileSize(JoinPath(directory, name)).value_or(0);
  }
  return summary;
}

}  // namespace tesslar
