#pragma once
// The disk, except that one output file fails in a chosen way: it cannot be created,
// a write fails once a given number of its bytes have gone through, or the final
// commit fails. The bytes before the fault really reach the temporary file.

#include <cstdint>
#include <memory>
#include <string>

#include "tesslar/file_system.h"

namespace tesslar::faults {

enum class Fault {
  Create,  // CreateReplacing throws
  Write,   // the write that would pass byte number failAfterBytes writes up to it, then throws
  Commit,  // every byte is written, Commit (putting the file in place) throws
};

class FaultyFileSystem : public DiskFileSystem {
 public:
  FaultyFileSystem(std::string failingPath, Fault fault, std::int64_t failAfterBytes = 0)
      : failingPath_(std::move(failingPath)), fault_(fault), failAfterBytes_(failAfterBytes) {}

  std::unique_ptr<OutputFile> CreateReplacing(const std::string& path) override;

  // Writes to the failing file that went through whole before the fault.
  int writesBeforeFault() const { return writesBeforeFault_; }
  bool faulted() const { return faulted_; }

  static inline const std::string kCreateReason = "Permission denied";
  static inline const std::string kWriteReason = "No space left on device";
  static inline const std::string kCommitReason = "Input/output error";

 private:
  class Output;

  std::string failingPath_;
  Fault fault_;
  std::int64_t failAfterBytes_;
  int writesBeforeFault_ = 0;
  bool faulted_ = false;
};

}  // namespace tesslar::faults
