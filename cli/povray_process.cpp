#include "povray_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tesslar/mod_std.h"

extern char** environ;

namespace tesslar::cli {

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

RenderResult RenderPreview(const PreviewScene& preview) {
  const std::string program(kPovRayProgram);
  std::vector<std::string> arguments = preview.PovRayArguments();
  arguments.insert(arguments.begin(), program);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string logPath = JoinPath(preview.directory(), "povray.log");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, preview.directory().c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t child = 0;
  const int spawned =
      posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);

  RenderResult result;
  if (spawned == ENOENT) {
    result.status = RenderResult::Status::NotFound;
    return result;
  }
  if (spawned != 0) {
    result.problem = std::strerror(spawned);
    return result;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      result.problem = std::strerror(errno);
      return result;
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    result.status = RenderResult::Status::Rendered;
    return result;
  }
  result.problem = FirstPovRayError(ReadWhole(logPath));
  if (result.problem.empty()) {
    result.problem =
        WIFEXITED(status)
            ? "POV-Ray endete mit Status " + std::to_string(WEXITSTATUS(status))
            : "POV-Ray wurde mit Signal " + std::to_string(WTERMSIG(status)) + " beendet";
  }
  return result;
}

}  // namespace tesslar::cli
