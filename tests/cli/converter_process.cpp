/*
 * Runs the converter in two ways and prepares the directories its tests work in. Convert builds a
 * shell command, blocks until it ends and returns the exit status with the captured stderr;
 * StartConverter spawns the program without a shell and returns while it may still run, so a test
 * can signal it. The fixture supplies the environment in a matching form for each, with shell
 * quoting for the first and plain strings for the second.
 */
#include "converter_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace tesslar::cli_testing {

namespace fs = std::filesystem;

Result Convert(const testing::TempDir& dir, const std::string& arguments, const std::string& input,
               const std::string& environment) {
  // A temporary directory of this test's own unless it names one: in the shared one the
  // converter would tidy up after other tests' killed converters and say so.
  static const testing::TempDir temporary;
  const std::string ownTemporary =
      environment.find("TMPDIR=") == std::string::npos ? "TMPDIR='" + temporary.path() + "' " : "";
  const std::string errPath = dir / ".stderr";
  // arguments and environment go in unquoted so that they can hold several words; callers quote
  // the values inside them. A relative input is resolved in dir, because the cd comes first.
  const std::string command = "cd '" + dir.path() + "' && " + ownTemporary + environment +
                              " '" TESSLAR_CONVERT "' " + arguments + " <'" + input +
                              "' >/dev/null 2>'" + errPath + "'";
  const int raw = std::system(command.c_str());
  // The status is -1 when the shell did not exit normally. The messages are read here, before the
  // file is removed.
  Result result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testing::ReadFile(errPath)};
  std::remove(errPath.c_str());
  return result;
}

testing::ChildProcess StartConverter(std::vector<std::string> arguments,
                                     std::vector<std::string> environment,
                                     const std::string& errPath) {
  arguments.insert(arguments.begin(), TESSLAR_CONVERT);
  std::vector<char*> argv;
  // argv and envp only point into these strings, so neither vector may change until posix_spawn
  // has returned.
  for (std::string& word : arguments) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& setting : environment) envp.push_back(setting.data());
  envp.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Signals the test ignores would stay ignored in the converter.
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setpgroup(&attributes, 0);
  // Without these flags posix_spawn would ignore the mask, defaults and group set above.
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  if (!errPath.empty()) {
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  pid_t converter = 0;
  const int error =
      posix_spawn(&converter, TESSLAR_CONVERT, &files, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns its error instead of setting errno, and the pid is then unspecified, so 0
  // is passed on.
  return testing::ChildProcess(error == 0 ? converter : 0);
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // A quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'. Empty
  // text gives '', still one word.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

void StandInTest::SetUp() {
  fs::create_directory(parts);
  fs::create_directory(bin);
  fs::create_directory(tmp);
  testing::WriteFile(parts + "/a b.stl",
                     "solid a\r\nouter loop\r\nvertex 0 0 0\r\nvertex 40 0 0\r\nvertex 0 30 10\r\n"
                     "endloop\r\nendsolid\r\n");
}

void StandInTest::StandIn(const std::string& script, const std::string& program) {
  testing::WriteFile(bin + "/" + program, "#!/bin/sh\n" + script);
  fs::permissions(bin + "/" + program, fs::perms::owner_all);
}

std::string StandInTest::Environment() const {
  return "TMPDIR=" + Quoted(tmp) + " PATH=" + Quoted(bin + ":/usr/bin:/bin");
}

std::vector<std::string> StandInTest::EnvironmentList() const {
  // No shell strips quotes here, so Quoted would leave them in the values.
  return {"PATH=" + bin + ":/usr/bin:/bin", "TMPDIR=" + tmp};
}

std::vector<std::string> StandInTest::PartsEntries() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(parts)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order; sorting lets tests compare with a literal list.
  std::sort(names.begin(), names.end());
  return names;
}

bool StandInTest::TmpIsEmpty() const { return fs::is_empty(tmp); }

}  // namespace tesslar::cli_testing
