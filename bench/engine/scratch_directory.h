#pragma once
// A fresh directory under the system's temporary directory, removed with everything
// in it when the object goes.

#include <filesystem>
#include <string>

namespace tesslar::bench {

class ScratchDirectory {
 public:
  // Throws std::filesystem::filesystem_error when no directory can be made.
  explicit ScratchDirectory(const std::string& parent = {});
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace tesslar::bench
