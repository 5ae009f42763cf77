#pragma once
// The hidden names this process has on disk for the moment: named temporary files,
// older files kept aside while a run puts its outputs in place, and a preview's
// temporary directory with what is in it. An interrupt removes them before the process
// ends (see tesslar/interrupt_cleanup.h). Anonymous temporary files need no entry: they
// vanish with the process by themselves.

#include <string>

#include "tesslar/interrupt_cleanup.h"

namespace tesslar::cleanup {

// An entry for path from construction until Forget or destruction. Register a name
// while a DeferInterrupts lives from before the name is made on disk: an interrupt in
// between would leave it behind.
class RegisteredName {
 public:
  // Directories go after every file, processes before both: a directory is removed
  // once what is in it is gone and no process of the run writes there any more.
  enum class Kind { File, Directory };

  RegisteredName() = default;
  // Throws std::bad_alloc when there is no memory for one more entry.
  explicit RegisteredName(const std::string& path, Kind kind = Kind::File);
  ~RegisteredName() { Forget(); }
  RegisteredName(RegisteredName&& other) noexcept;
  RegisteredName& operator=(RegisteredName&& other) noexcept;
  RegisteredName(const RegisteredName&) = delete;
  RegisteredName& operator=(const RegisteredName&) = delete;

  // The name no longer belongs to the run (renamed into place, or removed).
  void Forget() noexcept;

 private:
  Slot* slot_ = nullptr;
};

// While one lives, an interrupt waits: the outputs of a run are put in place all or
// not at all, and a name made on disk is known to the cleanup before an interrupt
// takes effect. It does when the last one ends.
class DeferInterrupts {
 public:
  DeferInterrupts();
  ~DeferInterrupts();
  DeferInterrupts(const DeferInterrupts&) = delete;
  DeferInterrupts& operator=(const DeferInterrupts&) = delete;
};

}  // namespace tesslar::cleanup
