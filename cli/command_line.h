#pragma once
// The command line of tesslar-convert, parsed into what a run needs.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "tesslar/conversion_options.h"
#include "tesslar/option_values.h"
#include "tesslar/render_job.h"
#include "tesslar/scene_options.h"

namespace tesslar::cli {

struct RunRequest {
  std::string directory;           // absolute directory of all files
  std::vector<std::string> names;  // file names in the order given
  std::string scenePath;           // absolute, or empty for the default in directory
  bool quiet = false;
  std::vector<std::string> filesFrom;  // lists of further names ("-": standard input)
  SceneOptions scene;                  // fitted camera, scale, Z-up
  std::string previewPath;             // absolute PNG path, or empty for no preview
  int previewWidth = kDefaultPictureWidth;
  int previewHeight = kDefaultPictureHeight;
  // The pictures after the run, each absolute or empty for none: the scene as written
  // (PNG), a turn of the assembly (GIF or MP4), one PNG per input in a directory.
  std::string renderPath;
  std::string turntablePath;
  AnimationFormat turntableFormat = AnimationFormat::Gif;  // by the path's extension
  int turntableFrames = kDefaultTurntableFrames;
  std::string thumbnailDirectory;
  std::string sheetPath;      // the views sheet (PNG), absolute or empty for none
  PictureSettings picture;    // their size, quality and alpha channel
  ConversionOptions options;  // what is written beyond the plain form
  bool watch = false;         // run again whenever a file is saved anew
};
struct HelpRequest {};
struct VersionRequest {};
struct UsageError {
  std::string problem;  // German, one line
};

using Command = std::variant<RunRequest, HelpRequest, VersionRequest, UsageError>;

// The most names one --files-from list may give, and the longest name: a path the
// system can take (PATH_MAX less its terminating NUL, 4095 on Linux).
inline constexpr std::size_t kMostListedNames = 1000000;
extern const std::size_t kLongestListedName;

// A list that is no list of names: a line too long or with a NUL byte, too many lines.
// The message names the list and the line.
class NameListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The names of a --files-from list, one a line; nullopt when it cannot be read. Throws
// NameListError.
using NameListReader = std::function<std::optional<std::vector<std::string>>(const std::string&)>;
std::optional<std::vector<std::string>> ReadNameList(const std::string& source);

Command ParseCommandLine(const std::vector<std::string>& arguments,
                         const NameListReader& readList = ReadNameList);

// The message for a path that cannot be looked at; for the working directory when path
// is empty (it may have been removed).
std::string UnreachableText(const std::filesystem::path& path, const std::string& reason);

std::string UsageLine();
std::string HelpText();
// Every name of every option, short and long, in the order of the help.
std::vector<std::string> OptionNames();

}  // namespace tesslar::cli
