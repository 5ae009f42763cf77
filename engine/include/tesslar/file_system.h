#pragma once
// The engine's access to files: reading input, writing output safely, and the seam
// through which tests make the file system fail.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "tesslar/pipeline_files.h"

namespace tesslar {

// Why a file operation failed, as the user reads it: German for the errors files and
// programs commonly meet, the system's own text for the others.
std::string SystemReason(int error);  // an errno value
std::string SystemReason(const std::error_code& error);

// A file that could not be read or written; reason as SystemReason words it.
class FileError : public std::runtime_error {
 public:
  enum class Access { Read, Write };
  FileError(Access access, std::string path, std::string reason);

  Access access() const { return access_; }
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }
  // For the user: "Datei PATH kann nicht gelesen werden: REASON" (or geschrieben).
  std::string Message() const;

 private:
  Access access_;
  std::string path_;
  std::string reason_;
};

// An input file that could not even be opened: the run skips it and goes on.
class InputOpenError : public FileError {
 public:
  InputOpenError(std::string path, std::string reason);
};

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to size bytes; 0 only at the end of the file. Throws FileError.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // The file's size when it is known (binary STL is recognised by it).
  virtual std::optional<std::uint64_t> Size() const { return std::nullopt; }
};

// Output goes to a temporary file beside the target, which replaces the target only
// on Commit; destroyed uncommitted, it removes the temporary file and leaves the
// target as it was. A run completes each file as it ends and commits them all at its
// end, so that a failure in between changes no file.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void Write(const char* data, std::size_t size) = 0;  // throws FileError
  // Everything written is stored; the target is not touched yet. Throws FileError.
  virtual void Complete() {}
  // What Complete stored is on the disk itself, safe from a crash. A run syncs all its
  // outputs before it commits the first, so that the system can write them in one go.
  // Throws FileError.
  virtual void Sync() {}
  // Looks at the target again, just before the run puts its outputs in place: a target
  // made write-protected or a directory since the output was created is not replaced.
  // Throws FileError.
  virtual void CheckTarget() {}
  // Completes and syncs the file if need be and puts it in the target's place; the older file is
  // kept aside until Release, or put back by Revert. Throws FileError.
  virtual void Commit() = 0;
  virtual void Revert() noexcept {}
  virtual void Release() noexcept {}
};

// Scratch space for text that is gathered and read back once, too much to keep in
// memory (the scene's assembly block of a run with very many solids).
class SpoolFile {
 public:
  virtual ~SpoolFile() = default;
  virtual void Write(const char* data, std::size_t size) = 0;  // throws FileError
  // The text written, from its start on the first call; 0 at its end. Throws FileError.
  virtual std::size_t ReadBack(char* buffer, std::size_t size) = 0;
};

// What a path names, as the run checks it before it reads or writes anything.
struct FileFacts {
  enum class Kind {
    Missing,      // nothing there
    Regular,      // a file that can be read as a whole
    Directory,    // a directory
    Other,        // a device, a FIFO, a socket: reading it may block or never end
    Unreachable,  // the path cannot be looked at (a directory on the way refuses entry)
  };
  Kind kind = Kind::Missing;
  std::string reason;  // Unreachable: the system's words
  // The file itself, whatever path names it: equal for two paths to one file.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool link = false;         // the path itself is a symbolic link; the rest is of what it names
  unsigned permissions = 0;  // the permission bits, where the system has them

  bool Exists() const { return kind != Kind::Missing && kind != Kind::Unreachable; }
  bool SameFileAs(const FileFacts& other) const {
    return Exists() && other.Exists() && device == other.device && inode == other.inode;
  }
};

// Keeps other runs, of this process or of others, from writing into a directory while
// it lives; advisory: only runs ask for it.
class DirectoryLock {
 public:
  virtual ~DirectoryLock() = default;
};

// What RemoveLeftovers removed.
struct LeftoversRemoved {
  int files = 0;
  int directories = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Follows symbolic links; never opens the file.
  virtual FileFacts Inspect(const std::string& path) const = 0;
  // The size in bytes, when path names a file whose size can be read.
  virtual std::optional<std::uint64_t> FileSize(const std::string& path) const = 0;
  virtual std::unique_ptr<InputFile> OpenForReading(const std::string& path) = 0;
  virtual std::unique_ptr<OutputFile> CreateReplacing(const std::string& path) = 0;
  // Makes the replacements of files in directory durable; after Commit.
  virtual void SyncDirectory(const std::string& /*directory*/) {}
  // A spool for text that belongs to the output at besidePath; in memory unless a file
  // system has a better place. Throws FileError.
  virtual std::unique_ptr<SpoolFile> CreateSpool(const std::string& besidePath);
  // The directory for one run; nullptr while another run holds it. A file system
  // without locks, or a directory that cannot take one, gives a lock that holds nothing:
  // the run goes on, and its outputs meet whatever keeps the lock from being taken.
  virtual std::unique_ptr<DirectoryLock> LockDirectory(const std::string& directory);
  // Removes what runs killed outright left in directories and in the temporary
  // directory (see files/leftovers.h); a file system without such leftovers has none.
  virtual LeftoversRemoved RemoveLeftovers(const std::vector<std::string>& /*directories*/) {
    return {};
  }
};

// The real file system, with all a run's pipeline can use. An existing target keeps its
// permission bits; a target that is a symbolic link is replaced by a file, and what the
// link named stays untouched.
class DiskFileSystem : public FileSystem, public PipelineFiles {
 public:
  // Temporary files are anonymous where the system offers it (they cannot outlive the
  // process, even when it is killed); named ones are removed when the process is
  // interrupted (tesslar/interrupt_cleanup.h), or where it ends by an error.
  enum class Temporaries { AnonymousWherePossible, Named };
  // lockWait: how long LockDirectory waits for a directory that another run holds.
  explicit DiskFileSystem(Temporaries temporaries = Temporaries::AnonymousWherePossible,
                          std::chrono::milliseconds lockWait = std::chrono::seconds(2))
      : temporaries_(temporaries), lockWait_(lockWait) {}

  static DiskFileSystem& Instance();

  FileFacts Inspect(const std::string& path) const override;
  std::optional<std::uint64_t> FileSize(const std::string& path) const override;
  std::unique_ptr<InputFile> OpenForReading(const std::string& path) override;
  std::unique_ptr<OutputFile> CreateReplacing(const std::string& path) override;
  void SyncDirectory(const std::string& directory) override;
  // An anonymous file beside the output, where the output's data go too.
  std::unique_ptr<SpoolFile> CreateSpool(const std::string& besidePath) override;
  // The directory itself where the system can lock one, else a hidden lock file in it
  // (".tesslar.lock") that goes with the lock.
  std::unique_ptr<DirectoryLock> LockDirectory(const std::string& directory) override;
  LeftoversRemoved RemoveLeftovers(const std::vector<std::string>& directories) override;

  // Room in the process's descriptor table for the anonymous temporary files.
  void ExpectOutputs(std::size_t count) override;
  // The creation from the facts, without a look of its own at the target, into an
  // anonymous temporary file made now in the output's directory with the permission
  // bits the output will get, where the system offers anonymous files.
  std::unique_ptr<PreparedOutput> PrepareOutput(const std::string& path,
                                                const FileFacts& facts) override;
  std::optional<std::uint64_t> WaitingBytes(const std::string& directory) const override;
  void SyncFileSystemOf(const std::string& directory) override;

 private:
  Temporaries temporaries_;
  std::chrono::milliseconds lockWait_;
};

}  // namespace tesslar
