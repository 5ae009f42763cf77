/*
 * Starts a program by fork and execv, waits for that one child and reads its peak memory from the
 * usage figures that come with its exit status.
 */
#include "peak_memory.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tesslar::bench {

std::int64_t PeakResidentKiBOfChild(const std::string& program,
                                    const std::vector<std::string>& arguments) {
  // argv points into these strings, so texts must not change once it is filled.
  std::vector<std::string> texts{program};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (child == 0) {
    execv(program.c_str(), argv.data());
    // Reached only if execv fails. _exit keeps stdio text inherited from the parent from being
    // written twice, and 127 makes the parent throw.
    _exit(127);
  }
  // wait4 reports this one child's usage, not the maximum over all children so far.
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) {
    throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(program + " did not finish cleanly");
  }
  return usage.ru_maxrss;  // KiB on Linux
}

}  // namespace tesslar::bench
