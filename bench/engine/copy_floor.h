#pragma once
// The floor for the conversion's speed: copying a file's bytes to a new file in large
// blocks, with nothing done to them.

#include <cstdint>
#include <string>

namespace tesslar::bench {

// Copies source to target (created or truncated) and returns the bytes copied.
// Throws std::runtime_error when a read or write fails.
std::int64_t CopyFile(const std::string& source, const std::string& target);

}  // namespace tesslar::bench
