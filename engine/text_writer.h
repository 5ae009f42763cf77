#pragma once
// Gathers output text in a large buffer and hands it to an OutputFile in big blocks.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "file_system.h"

namespace tesslar {

inline constexpr std::string_view kLineEnd = "\r\n";

class TextWriter {
 public:
  explicit TextWriter(std::unique_ptr<OutputFile> file);

  void Append(std::string_view text) {
    if (text.size() > buffer_.size() - used_) return AppendSlow(text);
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void AppendLine(std::string_view text) {
    Append(text);
    Append(kLineEnd);
  }

  // Writes what is gathered and replaces the target file. Throws FileError.
  void Commit();

 private:
  void AppendSlow(std::string_view text);
  void Flush();

  std::unique_ptr<OutputFile> file_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

}  // namespace tesslar
