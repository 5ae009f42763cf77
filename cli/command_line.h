#pragma once
// The command line of tesslar-convert, parsed into what a run needs.

#include <string>
#include <variant>
#include <vector>

namespace tesslar::cli {

struct RunRequest {
  std::string directory;           // absolute directory of all files
  std::vector<std::string> names;  // file names in the order given
  std::string scenePath;           // absolute, or empty for the default in directory
  bool quiet = false;
};
struct HelpRequest {};
struct VersionRequest {};
struct UsageError {
  std::string problem;  // German, one line
};

using Command = std::variant<RunRequest, HelpRequest, VersionRequest, UsageError>;

Command ParseCommandLine(const std::vector<std::string>& arguments);

std::string UsageLine();
std::string HelpText();

}  // namespace tesslar::cli
