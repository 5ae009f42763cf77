#include "files/leftovers.h"

#ifndef _WIN32
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "files/disk_primitives.h"
#include "files/temporary_directory.h"
#endif

namespace tesslar {

#ifdef _WIN32

LeftoversRemoved RemoveLeftoversOnDisk(const std::vector<std::string>&) { return {}; }

#else

namespace {

namespace fs = std::filesystem;

// Whether the process that made a name is gone: not this one, and no process of that
// id (one the user may not signal lives all the same).
bool Gone(long process) {
  return process > 0 && process != static_cast<long>(getpid()) &&
         kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

// The names of a directory, without "." and "..".
std::vector<std::string> NamesIn(const std::string& directory) {
  std::vector<std::string> names;
  DIR* const listing = opendir(directory.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(listing);
  return names;
}

// What the live processes hold that the user may look at: their working directories
// and open files. Asked once, and only when something is to be removed.
class HeldPaths {
 public:
  bool Holds(const std::string& path) {
    if (!paths_) Gather();
    for (const std::string& held : *paths_) {
      if (held == path || (held.size() > path.size() && held.compare(0, path.size(), path) == 0 &&
                           held[path.size()] == '/')) {
        return true;
      }
    }
    return false;
  }

 private:
  void Gather() {
    paths_.emplace();
    for (const std::string& process : NamesIn("/proc")) {
      if (process.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::string base = "/proc/" + process;
      Add(base + "/cwd");
      for (const std::string& fd : NamesIn(base + "/fd")) Add(base + "/fd/" + fd);
    }
  }
  void Add(const std::string& link) {
    std::error_code error;
    const fs::path target = fs::read_symlink(link, error);
    if (!error) paths_->insert(target.string());
  }

  std::optional<std::set<std::string> > paths_;
};

// A leftover at path: what it must be (a regular file or a link, a directory), the
// user's own, and not held.
bool Removable(const std::string& path, bool directory, HeldPaths& held) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || info.st_uid != geteuid()) return false;
  const bool kindFits =
      directory ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode) || S_ISLNK(info.st_mode);
  return kindFits && !held.Holds(path);
}

}  // namespace

LeftoversRemoved RemoveLeftoversOnDisk(const std::vector<std::string>& directories) {
  LeftoversRemoved removed;
  HeldPaths held;
  for (const std::string& directory : directories) {
    for (const std::string& name : NamesIn(directory)) {
      if (!Gone(disk::MakerOfHiddenName(name))) continue;
      const std::string path = (fs::path(directory) / name).string();
      if (Removable(path, false, held) && unlink(path.c_str()) == 0) ++removed.files;
    }
  }
  std::string temporary;
  try {
    temporary = TemporaryBaseDirectory();
  } catch (const std::exception&) {
    return removed;
  }
  for (const std::string& name : NamesIn(temporary)) {
    if (!Gone(MakerOfTemporaryDirectory(name))) continue;
    const std::string path = (fs::path(temporary) / name).string();
    if (!Removable(path, true, held)) continue;
    // Links in it (to a scene's directory) go themselves: what they name stays.
    std::error_code error;
    if (fs::remove_all(path, error) != static_cast<std::uintmax_t>(-1) && !error) {
      ++removed.directories;
    }
  }
  return removed;
}

#endif

}  // namespace tesslar
