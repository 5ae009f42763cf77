#pragma once
// Copies of a run's large include files in the form POV-Ray parses fastest, the indexed
// mesh2, for the pictures Tesslar renders itself: the run writes them as it writes the
// includes, into a temporary directory of their own, and every picture made from the
// run's record finds a copy before the include it copies. The user's files stay as the
// run's options made them. The directory goes with the last record that holds it.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "tesslar/render_job.h"

namespace tesslar {

// An input at least this large gets a copy: below it, POV-Ray parses a plain mesh in
// a fraction of a second.
inline constexpr std::uint64_t kPictureCopyBytes = 512 * 1024;

class PictureIncludes {
 public:
  // Throws FileError.
  PictureIncludes() : folder_("tesslar-pictures-") {}

  const std::string& directory() const { return folder_.path(); }
  // Where the copy of the include named includeName (a name alone) is written; an
  // interrupt removes it from now on.
  std::string Claim(std::string_view includeName) { return folder_.Claim(includeName); }
  // The copy is complete: pictures read it in place of the include.
  void Add(std::string_view includeName) { names_.emplace(includeName); }

  bool Holds(std::string_view includeName) const {
    return names_.count(std::string(includeName)) != 0;
  }
  bool Empty() const { return names_.empty(); }

 private:
  RenderFolder folder_;
  std::set<std::string> names_;
};

}  // namespace tesslar
