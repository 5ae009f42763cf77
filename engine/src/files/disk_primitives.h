#pragma once
// The few file operations of the disk file system whose form differs between systems.
// Each returns 0 or the system's error number; none throws.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tesslar::disk {

// An output being written: its descriptor and, once it has one, its name.
struct Temporary {
  int fd = -1;
  std::string path;  // empty while the file is anonymous: it vanishes with the process
};

// What stands at an output's place; links are not followed.
struct Target {
  bool exists = false;
  bool regular = false;
  bool directory = false;
  unsigned mode = 0;            // permission bits of a regular file
  bool writeProtected = false;  // a regular file the user may not write, or no one may
};

int InspectTarget(const std::string& path, Target& target);
// Whether the user may not write the regular file at path with those permission bits.
bool WriteProtected(const std::string& path, unsigned mode);
// The target as a look at path a moment ago found it: what it is and its permission bits
// (from an lstat); whether it is write-protected is asked anew unless told.
inline Target TargetAsSeen(const std::string& path, bool regular, bool directory, unsigned mode,
                           std::optional<bool> writeProtected = std::nullopt) {
  Target target;
  target.exists = true;
  target.regular = regular;
  target.directory = directory;
  target.mode = mode;
  // Asked only when not told: value_or would ask either way.
  target.writeProtected =
      regular && (writeProtected.has_value() ? *writeProtected : WriteProtected(path, mode));
  return target;
}

inline constexpr unsigned kSetUserId = 04000;
inline constexpr unsigned kSetGroupId = 02000;

// A new file in directory, open for writing and reading, anonymous where the system offers it and
// anonymous is true, otherwise under a hidden name of its own (".tesslar-*.tmp"), short whatever
// the target's name.
int CreateTemporary(const std::string& directory, bool anonymous, Temporary& file);
// An anonymous file in directory, open for writing and reading; ENOSYS where the system
// offers none, EOPNOTSUPP where the directory's file system does not.
int CreateAnonymous(const std::string& directory, int& fd);
int SetMode(int fd, unsigned mode);
int WriteAll(int fd, const char* data, std::size_t size);
// Reads up to size bytes at offset into got (0 at the end).
int ReadAt(int fd, std::uint64_t offset, char* data, std::size_t size, std::size_t& got);
int SyncFile(int fd);
// Syncs the file's data and what is needed to read them back (its size), not its times.
int SyncData(int fd);
// Syncs the whole file system that holds the file open at fd, or directory when fd is
// -1: every file's data written before the call are on the disk when it returns, and a
// failure to write any of them is reported. ENOSYS where the system cannot promise that
// (then each file is synced on its own).
int SyncFileSystem(int fd, const std::string& directory);
// Syncs the data of the file at path, which has no descriptor open.
int SyncDataAt(const std::string& path);
// The bytes that wait to be written to the disk that holds directory: none for a file
// system in memory alone, else the system's own count over every file system (dirty
// pages and those being written); nullopt where the system keeps none.
std::optional<std::uint64_t> WaitingBytes(const std::string& directory);
int Close(int fd);
// Makes room in the process's descriptor table for count more descriptors in one go.
// Where the table must grow while other threads of the process run, Linux waits for
// them at each growth, which a run that holds many outputs open would meet again and
// again.
int ReserveDescriptors(std::size_t count);
// Gives an anonymous file a hidden name in directory; a named one keeps its name.
int GiveName(Temporary& file, const std::string& directory);
// Gives an anonymous file the name target where nothing has that name yet: EEXIST when
// something has; another error where it cannot (a named file: EINVAL).
int LinkAs(const Temporary& file, const std::string& target);
// Renames from to to, replacing what is there (a link is replaced, not followed).
int Replace(const std::string& from, const std::string& to);
// A second, hidden name in directory for the file at path (".tesslar-*.old"); ENOENT
// when nothing is at path.
int LinkAside(const std::string& path, const std::string& directory, std::string& aside);
// The process that made name, a hidden name of a temporary or an older file kept aside
// (".tesslar-<process>-<number>.tmp" or ".old"); 0 for any other name. POSIX only.
long MakerOfHiddenName(std::string_view name);
int Remove(const std::string& path);
int SyncDirectory(const std::string& directory);

// An advisory lock on directory for as long as the descriptor lock is open: EBUSY while
// another holds it, in this process or another. Nothing of it outlives the process,
// even one that is killed.
int LockDirectory(const std::string& directory, int& lock);

}  // namespace tesslar::disk
