#pragma once
// Reads one registry value as text: the lookup the about box uses to find the system
// information tool.

#include <stdexcept>
#include <string>

#include "registry.h"

namespace tesslar::about {

// Raised by GetKeyValue for a value that holds no data at all.
class EmptyRegistryValue : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the value `SubKeyRef` of the key `KeyName` below `KeyRoot` (at most 1024 bytes).
// A text value (type 1) becomes `KeyVal` without its final zero byte; a number (type 4)
// becomes "&h" and its bytes in hexadecimal, most significant first, after the same
// trimming of one final zero byte; any other type leaves `KeyVal` as passed in. Returns
// false with `KeyVal` empty when the key or value is missing, refused or too large; throws
// EmptyRegistryValue for a value of zero bytes.
bool GetKeyValue(Registry& registry, RegistryRoot KeyRoot, const std::string& KeyName,
                 const std::string& SubKeyRef, std::string& KeyVal);

}  // namespace tesslar::about
