#include "command_line.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "option_rows.h"
#include "picture_checks.h"
#include "request_paths.h"
#include "tesslar/file_system.h"
#include "value_texts.h"

namespace fs = std::filesystem;

namespace tesslar::cli {

namespace {

// The words of a command line apart from the options' values: the file names, and the
// options given, in their order.
struct Words {
  std::vector<std::string> files;
  std::vector<const Option*> given;
};

// Applies the option word arguments[i] with its value, which may be the next word (i
// then moves on to it), to request, and notes the option in words.
Applied ApplyOptionWord(const std::vector<std::string>& arguments, std::size_t& i,
                        RunRequest& request, Words& words) {
  const std::string& argument = arguments[i];
  // "--name=value" for long options, "-xvalue" for a short one with a value.
  std::size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
  std::size_t valueAt = equals == std::string::npos ? equals : equals + 1;
  if (argument.rfind("--", 0) != 0 && argument.size() > 2) {
    const Option* shortOption = FindOption(std::string_view(argument).substr(0, 2));
    if (shortOption != nullptr &&
        (shortOption->takes == Takes::Value || shortOption->takes == Takes::OptionalValue)) {
      equals = valueAt = 2;
    }
  }
  const std::string name = argument.substr(0, equals);
  const Option* option = FindOption(name);
  if (option == nullptr || option->takes == Takes::Answer) {
    return UsageError{"unbekannte Option " + name};
  }
  std::string value;
  if (option->takes == Takes::OptionalValue) {
    if (equals != std::string::npos) {
      value = argument.substr(valueAt);
      if (value.empty()) return UsageError{std::string(option->missingValue)};
    }
  } else if (option->takes == Takes::Value) {
    if (equals != std::string::npos) {
      value = argument.substr(valueAt);
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    }
    // A value that looks like an option is a forgotten value: "-o -q".
    const bool looksLikeOption =
        value.size() > 1 && value[0] == '-' && !(option->numeric && LooksNegative(value));
    if (value.empty() || (equals == std::string::npos && looksLikeOption)) {
      return UsageError{std::string(option->missingValue)};
    }
  } else if (equals != std::string::npos) {
    return UsageError{"Option " + name + " hat keinen Wert"};
  }
  if (auto ending = option->apply(request, value)) return ending;
  words.given.push_back(option);
  return std::nullopt;
}

// Applies the options of arguments to request and gathers the other words; an answer
// (--help) ends the parse where it stands.
Applied ReadWords(const std::vector<std::string>& arguments, RunRequest& request, Words& words) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      words.files.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (const Option* answer = FindOption(argument);
               answer != nullptr && answer->takes == Takes::Answer) {
      if (auto ending = answer->apply(request, {})) return ending;
    } else if (auto ending = ApplyOptionWord(arguments, i, request, words)) {
      return ending;
    }
  }
  return std::nullopt;
}

// The names of the request's --files-from lists, after the files given.
std::optional<UsageError> ReadLists(const RunRequest& request, const NameListReader& readList,
                                    std::vector<std::string>& files) {
  for (const std::string& source : request.filesFrom) {
    std::optional<std::vector<std::string>> listed;
    try {
      listed = readList(source);
    } catch (const NameListError& error) {
      return UsageError{error.what()};
    }
    if (!listed) return UsageError{"Liste " + source + " kann nicht gelesen werden"};
    files.insert(files.end(), listed->begin(), listed->end());
  }
  return std::nullopt;
}

// Refused when an option is given without one of those it goes only with.
std::optional<UsageError> CheckCompanions(const std::vector<const Option*>& given) {
  for (const Option* option : given) {
    if (option->onlyWith.front().empty()) continue;
    std::string others;
    bool accompanied = false;
    for (std::size_t k = 0; k < option->onlyWith.size() && !option->onlyWith[k].empty(); ++k) {
      accompanied = accompanied || std::find_if(given.begin(), given.end(), [&](const Option* o) {
                                     return o->longName == option->onlyWith[k];
                                   }) != given.end();
      const bool last = k + 1 == option->onlyWith.size() || option->onlyWith[k + 1].empty();
      others += k == 0 ? "" : last ? " oder " : ", ";
      others += option->onlyWith[k];
    }
    if (!accompanied) {
      return UsageError{std::string(option->longName) + " geht nur zusammen mit " + others};
    }
  }
  return std::nullopt;
}

}  // namespace

Command ParseCommandLine(const std::vector<std::string>& arguments,
                         const NameListReader& readList) {
  // Relative names need the working directory, which may have been removed.
  std::error_code noCwd;
  const fs::path cwd = fs::current_path(noCwd);
  if (noCwd || cwd.empty()) {
    return UsageError{UnreachableText({}, SystemReason(noCwd))};
  }

  RunRequest request;
  Words words;
  if (auto ending = ReadWords(arguments, request, words)) return *ending;
  if (auto refused = ReadLists(request, readList, words.files)) return *refused;
  if (auto refused = CheckCompanions(words.given)) return *refused;
  if (request.picture.transparent && !request.turntablePath.empty() &&
      request.turntableFormat == AnimationFormat::Mp4) {
    return UsageError{"--transparent geht nicht mit einem MP4-Video: H.264 hat keinen Alphakanal"};
  }
  if (request.scene.technical.explosionByClock && request.scene.technical.explosion <= 0) {
    return UsageError{"--explode-frames geht nur zusammen mit --explode und einem Faktor über 0"};
  }
  if (request.scene.OwnLook()) request.scene.fitCamera = true;
  // A picture of ours is framed by a head of ours, for the size it is rendered at.
  const bool pictures = !request.renderPath.empty() || !request.turntablePath.empty() ||
                        !request.thumbnailDirectory.empty();
  if (pictures && !request.scene.camera) request.scene.fitCamera = true;
  if (pictures) {
    request.scene.aspect = static_cast<double>(request.picture.width) / request.picture.height;
  }
  if (words.files.empty()) return UsageError{"keine STL-Datei angegeben"};

  if (auto refused = ResolveScenePath(request)) return *refused;
  if (auto refused = ResolvePictureFiles(request)) return *refused;
  if (auto refused = ResolveInputFiles(request, words.files, cwd)) return *refused;
  if (auto refused = CheckPictureOverwrites(request)) return *refused;
  return request;
}

}  // namespace tesslar::cli
