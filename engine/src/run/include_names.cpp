#include <map>
#include <set>
#include <string_view>

#include "tesslar/conversion_run.h"
#include "tesslar/mod_std.h"
#include "write/part_names.h"
#include "write/pov_text.h"

namespace tesslar {

std::vector<IncludeName> IncludeNamesOf(const std::vector<std::string>& selectedNames) {
  std::vector<IncludeName> names;
  names.reserve(selectedNames.size());
  // Every name the run's files have before any is spelt anew: an ASCII include keeps
  // its name whatever comes before it in the list.
  std::set<std::string, std::less<>> taken;
  for (const std::string& input : selectedNames) {
    std::string include = std::string(NameWithoutExtension(input)) + ".inc";
    taken.insert(PathKey(input));
    if (IsAscii(include)) taken.insert(PathKey(include));
    names.push_back({std::move(include), {}});
  }
  std::map<std::string, std::string, std::less<>> spellings;  // by the key of the name
  std::map<std::string, int, std::less<>> nextSuffix;         // by the key of the stem
  for (IncludeName& include : names) {
    if (IsAscii(include.name)) continue;
    include.original = std::move(include.name);
    const auto [spelling, fresh] = spellings.try_emplace(PathKey(include.original));
    if (fresh) {
      const std::string stem = AsciiSpellingOf(NameWithoutExtension(include.original));
      int& suffix = nextSuffix.try_emplace(PathKey(stem), 1).first->second;
      std::string candidate = stem + ".inc";
      while (taken.contains(PathKey(candidate))) {
        candidate = stem + "_" + std::to_string(++suffix) + ".inc";
      }
      taken.insert(PathKey(candidate));
      spelling->second = std::move(candidate);
    }
    include.name = spelling->second;
  }
  return names;
}

}  // namespace tesslar
