#pragma once
// The current date and time as the output files' "// Date: " lines show them.

#include <string>

namespace tesslar {

class Clock {
 public:
  virtual ~Clock() = default;
  // Each call reads the clock anew.
  virtual std::string ShortDate() const = 0;
  virtual std::string ShortTime() const = 0;
};

// The user's short date and time formats ("%x" and "%X" of the C locale in force;
// the front ends adopt the environment's locale at start).
class SystemClock : public Clock {
 public:
  static const SystemClock& Instance();
  std::string ShortDate() const override;
  std::string ShortTime() const override;
  // "12:31:04", as a log line starts with the local time.
  std::string TimeOfDay() const;
};

}  // namespace tesslar
