#pragma once
// The options of tesslar-convert as rows of a table: a new option is one more row, which
// gives its parse, its place in the usage line and its lines of the help. The rows stand
// in groups, a file each, in the order of the help.

#include <array>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "command_line.h"

namespace tesslar::cli {

// What applying an option gives: nothing when the parse goes on, or the command it ends
// with (a usage error when its value is refused, the help, the version).
using Applied = std::optional<Command>;

// How an option takes its value.
enum class Takes {
  Nothing,        // "--z-up"
  Value,          // "-o SZENE", "-oSZENE", "--output SZENE", "--output=SZENE"
  OptionalValue,  // "--smooth" or "--smooth=40"; apply gets an empty text without it
  Answer,         // "--help": answered at once, only as a word of its own; not in the usage
};

// One option: its names, how it takes its value and what it does with it, and how the
// usage line and the help show it.
struct Option {
  std::string_view shortName = {};  // "-q", or empty
  std::string_view longName = {};   // "--files-from"
  Takes takes = Takes::Nothing;
  std::string_view valueName = {};     // the value as the usage and the help name it: "LISTE"
  std::string_view missingValue = {};  // the complaint when the value is missing or empty
  // The value is a number: a next word like "-1" is a value the option refuses as it
  // refuses any other wrong number, not a forgotten value before an option.
  bool numeric = false;
  Applied (*apply)(RunRequest& request, const std::string& value) = nullptr;
  // The option is refused unless one of these is given too.
  std::array<std::string_view, 4> onlyWith = {};
  // The usage line shows the option inside the brackets of this one.
  std::string_view within = {};
  bool newUsageLine = false;  // the usage line breaks before the option
  // Its help, lines parted by "\n": the first beside its names, the others below it.
  std::string_view help = {};
};

// An option without a value that turns on the setting setting(request) names.
template <bool& (*setting)(RunRequest&)>
Applied TurnOn(RunRequest& request, const std::string&) {
  setting(request) = true;
  return std::nullopt;
}

// The groups of rows, each in the order of the help.
std::span<const Option> FirstOptionRows();      // the scene file, quiet, name lists
std::span<const Option> CameraOptionRows();     // the fitted camera, scale and Z-up
std::span<const Option> PictureOptionRows();    // the pictures, their size and quality
std::span<const Option> LookOptionRows();       // the look and the materials
std::span<const Option> TechnicalOptionRows();  // section, explosion, edges, orthographic
std::span<const Option> OutputOptionRows();     // what the include files hold
std::span<const Option> LastOptionRows();       // watching, help and version

// Every option, group after group.
std::span<const Option> Options();
// The option of that short or long name, or null.
const Option* FindOption(std::string_view name);

// The row of that long name among rows, for the checks of its texts at compile time,
// where a name that no row has does not compile.
constexpr const Option& RowNamed(std::span<const Option> rows, std::string_view longName) {
  for (const Option& row : rows) {
    if (row.longName == longName) return row;
  }
  throw std::logic_error("no option row of that name");
}

// Whether text names number, no sign, as a word of its own ("2 bis 3600", "1280x960"):
// the texts of a row spell the limits out, and a limit changed in its header must not
// leave them behind.
constexpr bool Names(std::string_view text, long long number) {
  char spelled[20] = {};
  std::size_t begin = sizeof spelled;
  for (long long rest = number; begin == sizeof spelled || rest > 0; rest /= 10) {
    spelled[--begin] = static_cast<char>('0' + rest % 10);
  }
  const std::string_view word(spelled + begin, sizeof spelled - begin);
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t at = text.find(word); at != std::string_view::npos;
       at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || !digit(text[at - 1])) && (end == text.size() || !digit(text[end]))) {
      return true;
    }
  }
  return false;
}

}  // namespace tesslar::cli
