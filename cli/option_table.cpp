/*
 * Joins the groups of option rows into one table, built on the first call and shared from then on,
 * and finds an option in it by its name.
 */
#include <span>
#include <string_view>
#include <vector>

#include "option_rows.h"

namespace tesslar::cli {

std::span<const Option> Options() {
  static const std::vector<Option> options = [] {
    std::vector<Option> all;
    for (const std::span<const Option> rows :
         {FirstOptionRows(), CameraOptionRows(), PictureOptionRows(), LookOptionRows(),
          TechnicalOptionRows(), OutputOptionRows(), LastOptionRows()}) {
      all.insert(all.end(), rows.begin(), rows.end());
    }
    return all;
  }();
  return options;
}

const Option* FindOption(std::string_view name) {
  for (const Option& option : Options()) {
    // Rows without a short name hold an empty text there, so name must not be empty.
    if (name == option.shortName || name == option.longName) return &option;
  }
  return nullptr;
}

}  // namespace tesslar::cli
