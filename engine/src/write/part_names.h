#pragma once
// Names for the meshes of a scene, made from the solids' names as the CAD system wrote
// them, so that a user can place parts by name: each a POV-Ray identifier of its own.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace tesslar {

// The name as a POV-Ray identifier: letters, digits and underscores, starting with a
// letter. German umlauts and ß are spelt out (ä as ae), other accented Latin letters
// lose their accent, and each run of other characters becomes one underscore (none at
// either end). The name may be UTF-8 or a single-byte code page. A name with no capital
// letter gets one at its start: POV-Ray's keywords are all lower case, so no keyword,
// not even a later one, can be met. Never empty: "Part" when nothing is left.
std::string PovIdentifierOf(std::string_view name);

// The name in ASCII, its letters spelt as PovIdentifierOf spells them (ä as ae, é as e)
// and each run of other characters outside ASCII as one underscore; its ASCII characters
// stay as they are. For file names, which POV-Ray 3.7 opens only in ASCII.
std::string AsciiSpellingOf(std::string_view name);

// The identifiers of one run: each name handed in gets one not given before in the
// run, nor used by the scene (the meshes' own identifiers, those of colors.inc and the
// extents a fitted scene declares), with "_2", "_3", ... appended where needed. None is
// longer than POV-Ray reads: a longer one is cut, before its suffix.
class PartNames {
 public:
  static constexpr std::size_t kMaxLength = 255;

  std::string Claim(std::string_view name);

 private:
  std::set<std::string, std::less<>> given_;
  // By base identifier, the suffix to try first: those below it are taken already, and
  // what is taken stays taken, so each suffix is tried once for its base in the run.
  std::map<std::string, int, std::less<>> nextSuffix_;
};

}  // namespace tesslar
