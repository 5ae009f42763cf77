#include "copy_floor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tesslar::bench {

namespace {

// The same block size the engine reads with would flatter neither side; 1 MiB is
// past the point where larger blocks stop helping a copy through the page cache.
constexpr std::size_t kBlock = std::size_t{1} << 20;

class Descriptor {
 public:
  Descriptor(const std::string& path, int flags) : fd_(open(path.c_str(), flags, 0644)) {
    if (fd_ < 0) throw std::runtime_error(path + ": " + std::strerror(errno));
  }
  ~Descriptor() { close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::int64_t CopyFile(const std::string& source, const std::string& target) {
  const Descriptor in(source, O_RDONLY);
  const Descriptor out(target, O_WRONLY | O_CREAT | O_TRUNC);
  std::vector<char> block(kBlock);
  std::int64_t copied = 0;
  for (;;) {
    const ssize_t got = read(in.get(), block.data(), block.size());
    if (got < 0) throw std::runtime_error(source + ": " + std::strerror(errno));
    if (got == 0) return copied;
    for (ssize_t done = 0; done < got;) {
      const auto left = static_cast<std::size_t>(got - done);
      const ssize_t put = write(out.get(), block.data() + done, left);
      if (put < 0) throw std::runtime_error(target + ": " + std::strerror(errno));
      done += put;
    }
    copied += got;
  }
}

}  // namespace tesslar::bench
