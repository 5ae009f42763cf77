/*
 * Makes uniquely named directories below the system's temporary one and reads the maker's process
 * id back out of such a name. MakeTemporaryDirectory writes the name and MakerOfTemporaryDirectory
 * parses it, so a change to the format has to be made in both. TemporaryBase works out the parent
 * anew on each call, so a later change of the environment moves later directories.
 */
#include "files/temporary_directory.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "tesslar/file_system.h"
#include "tesslar/mod_std.h"
#include "tesslar/native_path.h"

namespace fs = std::filesystem;

namespace tesslar {

namespace {

// The system's directory for temporary files, made absolute: POV-Ray runs in a
// directory below it, where a relative one would no longer be found. On POSIX it is
// the first of TMPDIR, TMP, TEMP and TEMPDIR that is set, else /tmp.
fs::path TemporaryBase() {
  std::error_code error;
#ifdef _WIN32
  fs::path base = fs::temp_directory_path(error);
  if (error) {
    const char* const named = std::getenv("TEMP");
    throw FileError(FileError::Access::Write, named != nullptr ? named : "%TEMP%",
                    SystemReason(error));
  }
#else
  fs::path base = "/tmp";
  for (const char* variable : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
    const char* const value = std::getenv(variable);
    // A variable set to the empty string counts as unset, and the next one is tried.
    if (value != nullptr && *value != '\0') {
      base = value;
      break;
    }
  }
#endif
  const fs::path absolute = fs::absolute(base, error);
  if (error) throw FileError(FileError::Access::Write, PathText(base), SystemReason(error));
  return absolute;
}

}  // namespace

std::string TemporaryBaseDirectory() { return PathText(TemporaryBase()); }

// In "tesslar-render-4711-8231" the word ends at 6, which leaves "4711-8231"; its dash at 4 ends
// the process id, 4711.
long MakerOfTemporaryDirectory(std::string_view name) {
  constexpr std::string_view kStart = "tesslar-";
  if (name.substr(0, kStart.size()) != kStart) return 0;
  name.remove_prefix(kStart.size());
  const std::size_t word = name.find('-');
  if (word == 0 || word == std::string_view::npos) return 0;
  for (const char c : name.substr(0, word)) {
    if (c < 'a' || c > 'z') return 0;
  }
  name.remove_prefix(word + 1);
  const std::size_t dash = name.find('-');
  // At most nine digits make the id, so the sum below stays under 1000000000 and fits a 32-bit
  // long.
  if (dash == 0 || dash == std::string_view::npos || dash > 9 || dash + 1 == name.size()) return 0;
  if (name.find_first_not_of("0123456789-") != std::string_view::npos ||
      name.find('-', dash + 1) != std::string_view::npos) {
    return 0;
  }
  long process = 0;
  for (const char c : name.substr(0, dash)) process = process * 10 + (c - '0');
  return process;
}

// The prefix has to bring its own closing dash, as the process id follows it directly; without the
// form "tesslar-word-" the name is not recognised later.
std::string MakeTemporaryDirectory(std::string_view prefix) {
  const fs::path base = TemporaryBase();
  std::error_code error;
  const fs::file_status status = fs::status(base, error);
  if (!error && !fs::is_directory(status)) {
    error = std::make_error_code(fs::exists(status) ? std::errc::not_a_directory
                                                    : std::errc::no_such_file_or_directory);
  }
  if (error) throw FileError(FileError::Access::Write, PathText(base), SystemReason(error));
#ifdef _WIN32
  const long process = static_cast<long>(_getpid());
#else
  const long process = static_cast<long>(getpid());
#endif
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0;; ++attempt) {
    const fs::path candidate = base / (std::string(prefix) + std::to_string(process) + "-" +
                                       std::to_string(random() % 1000000000));
    // False without an error means a directory of that name already stands there: another number
    // is drawn, and the 101st such clash gives up with EEXIST.
    if (fs::create_directory(candidate, error)) {
      fs::permissions(candidate, fs::perms::owner_all, error);
      return candidate.string();
    }
    if (error || attempt == 100) {
      throw FileError(FileError::Access::Write, candidate.string(),
                      error ? SystemReason(error) : SystemReason(EEXIST));
    }
  }
}

}  // namespace tesslar
