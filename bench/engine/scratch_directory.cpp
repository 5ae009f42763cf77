/*
 * Makes a uniquely named directory on construction and deletes the whole tree on destruction.
 */
#include "scratch_directory.h"

#include <unistd.h>

#include <system_error>

namespace fs = std::filesystem;

namespace tesslar::bench {

ScratchDirectory::ScratchDirectory(const std::string& parent) {
  const fs::path base = parent.empty() ? fs::temp_directory_path() : fs::path(parent);
  std::string pattern = (base / "tesslar-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw fs::filesystem_error("mkdtemp", base, std::error_code(errno, std::generic_category()));
  }
  // mkdtemp has written the final name over the X's in place.
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ignored);
}

}  // namespace tesslar::bench
