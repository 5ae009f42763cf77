#pragma once
// Peak resident memory of a child process, for showing that the conversion's memory
// does not grow with its input.

#include <cstdint>
#include <string>
#include <vector>

namespace tesslar::bench {

// Runs program with arguments in a child process, waits for it and returns its peak
// resident set in KiB. Throws std::runtime_error when it cannot run or does not exit 0.
std::int64_t PeakResidentKiBOfChild(const std::string& program,
                                    const std::vector<std::string>& arguments);

}  // namespace tesslar::bench
