#pragma once
// What was wrong with one input file: the first few faults with where they are, and
// how many there were, told to the user once the file is done.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tesslar {

class InputFaults {
 public:
  // where: "Zeile 12", "Facette 3" or empty for the file as a whole.
  void Add(std::string_view where, std::int64_t number, std::string_view what);

  std::int64_t count() const { return count_; }

  // The message for the user, naming the file; empty when there was no fault.
  std::string Report(const std::string& inputPath) const;

 private:
  static constexpr std::size_t kShown = 5;
  std::vector<std::string> shown_;
  std::int64_t count_ = 0;
};

// A count as German text groups its digits: 69451 is "69.451".
std::string GroupedNumber(std::int64_t number);

}  // namespace tesslar
