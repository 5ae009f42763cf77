#pragma once
// The hidden names this process has on disk for the moment: named temporary files and
// older files kept aside while a run puts its outputs in place. An interrupt removes
// them before the process ends (see tesslar/interrupt_cleanup.h). Anonymous temporary
// files need no entry: they vanish with the process by themselves.

#include <string>

namespace tesslar::cleanup {

struct Entry;

// An entry for path from construction until Forget or destruction.
class RegisteredName {
 public:
  RegisteredName() = default;
  explicit RegisteredName(const std::string& path);
  ~RegisteredName() { Forget(); }
  RegisteredName(RegisteredName&& other) noexcept;
  RegisteredName& operator=(RegisteredName&& other) noexcept;
  RegisteredName(const RegisteredName&) = delete;
  RegisteredName& operator=(const RegisteredName&) = delete;

  // The name no longer belongs to the run (renamed into place, or removed).
  void Forget() noexcept;

 private:
  Entry* entry_ = nullptr;
};

// While one lives, an interrupt waits: the outputs of a run are put in place all or
// not at all. The interrupt takes effect when the last one ends.
class DeferInterrupts {
 public:
  DeferInterrupts();
  ~DeferInterrupts();
  DeferInterrupts(const DeferInterrupts&) = delete;
  DeferInterrupts& operator=(const DeferInterrupts&) = delete;
};

}  // namespace tesslar::cleanup
