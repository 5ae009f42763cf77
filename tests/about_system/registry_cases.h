#pragma once
// The tables the registry lookups are tried with, and the runners that try them on any
// registry a test can write to: the one in memory on every system, and on Windows the
// system's own, so that both answer the same rows.

#include <string>

#include "registry.h"

namespace tesslar::about::testing {

// A registry that a table can fill before each row, and the reader the lookups get.
class WritableRegistry {
 public:
  virtual ~WritableRegistry() = default;

  // Removes every key below HKEY_LOCAL_MACHINE that the tables write.
  virtual void Reset() = 0;
  // Adds an empty key; `readOnly` makes it refuse every open that asks to change it.
  virtual void AddKey(const std::string& path, bool readOnly) = 0;
  // Stores a value as raw bytes, creating its key if needed.
  virtual void SetValue(const std::string& path, const std::string& name, std::uint32_t type,
                        const std::string& bytes) = 0;
  // The registry the lookups read.
  virtual Registry& Reader() = 0;
  // False where keys cannot be made read-only; the rows that need one are left out.
  virtual bool CanMakeReadOnlyKeys() const = 0;
};

// The files and program starts that the system information steps see. Each row gets two
// fresh directories, for the registered tool and for the shared tools directory.
class TestMachine {
 public:
  virtual ~TestMachine() = default;

  virtual void NewRow(std::string& programDirectory, std::string& sharedDirectory) = 0;
  // Puts a program at `path` that can be started.
  virtual void AddTool(const std::string& path) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  virtual bool Start(const std::string& commandLine) = 0;
  // Called for a start that was reported as done; a machine that can tell whether the
  // program really ran checks it here.
  virtual void ExpectRan(const std::string& /*path*/) {}
};

// GetKeyValue on every row of the value table: text and number values, trimming of the
// final zero byte, the buffer limit, missing and refused keys, a value without data.
void CheckValueLookups(WritableRegistry& registry);

// StartWindowsSysInfo on every row of its table: which value leads to which start, and
// when the user gets the message instead.
void CheckSysInfoSteps(WritableRegistry& registry, TestMachine& machine);

}  // namespace tesslar::about::testing
