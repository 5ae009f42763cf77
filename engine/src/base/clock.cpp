/*
 * Formats the current local time with strftime, reading the clock anew on each call.
 */
#include "tesslar/clock.h"

#include <ctime>

namespace tesslar {

namespace {

std::string FormatNow(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char text[128];
  // A text too long for the buffer makes strftime return 0, hence an empty string.
  const std::size_t length = std::strftime(text, sizeof text, format, &local);
  return std::string(text, length);
}

}  // namespace

const SystemClock& SystemClock::Instance() {
  static const SystemClock instance;
  return instance;
}

// %x and %X follow the C locale in force.
std::string SystemClock::ShortDate() const { return FormatNow("%x"); }
std::string SystemClock::ShortTime() const { return FormatNow("%X"); }
std::string SystemClock::TimeOfDay() const { return FormatNow("%H:%M:%S"); }

}  // namespace tesslar
