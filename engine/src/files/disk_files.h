#pragma once
// What the disk file system's inputs, outputs and spool files share.

#include <memory>
#include <string>

#include "tesslar/file_system.h"

namespace tesslar {

// What a run found at an output's path (by Inspect) just before it creates the output
// there, and what the file system prepared for it from those facts (PrepareOutput):
// the disk file system takes the facts for its own look at the target, a lookup fewer
// for each file, and the prepared file for the one it would make. Holds on this thread
// while it lives, for creations at that path.
class OutputPathSeen {
 public:
  OutputPathSeen(const std::string& path, const FileFacts& facts,
                 std::unique_ptr<PreparedOutput> prepared = nullptr);
  ~OutputPathSeen();
  OutputPathSeen(const OutputPathSeen&) = delete;
  OutputPathSeen& operator=(const OutputPathSeen&) = delete;

  // The one living for path on this thread, if one does.
  static OutputPathSeen* For(const std::string& path);

  const FileFacts& facts() const { return facts_; }
  // The prepared file, once; nullptr when there is none (left).
  std::unique_ptr<PreparedOutput> TakePrepared() { return std::move(prepared_); }

 private:
  const std::string& path_;
  const FileFacts& facts_;
  std::unique_ptr<PreparedOutput> prepared_;
  OutputPathSeen* outer_;
};

// The parent directory of path as a text, "" for a bare name.
std::string DirectoryOf(const std::string& path);

// The way from directory `from` to directory `to`, as a program whose working directory
// is `from` follows it: relative ("../parts") where both lie below one root, else `to`
// in full (another drive on Windows), "." for one directory, with '/' between its
// parts, which every system takes. `from` is resolved through its links first, since
// ".." leads up from where a link leads, not from where it lies; `to` is taken as
// NormalAbsolutePath gives it. Parts are compared as the file system compares them.
std::string RouteBetween(const std::string& from, const std::string& to);

}  // namespace tesslar
