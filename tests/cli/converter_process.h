#pragma once
// Runs the tesslar-convert executable as a script would, for the tests of what it does
// on disk, and a directory where stand-ins for the programs it starts lie on PATH.

#include <sys/types.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "engine_test_support.h"

namespace tesslar::cli_testing {

struct Result {
  int status;
  std::string err;
};

// Runs the converter in dir with the given arguments; stdout is /dev/null, and so is
// stdin unless given. environment: assignments put before the command ("PATH=...").
Result Convert(const testing::TempDir& dir, const std::string& arguments,
               const std::string& input = "/dev/null", const std::string& environment = "");

// Starts the converter with these arguments and nothing but environment, in a process
// group of its own and with every signal at its default (those the test ignores would
// stay so in it); its messages go to errPath unless it is empty. Killed at the end
// unless waited for; not Started when it could not start.
testing::ChildProcess StartConverter(std::vector<std::string> arguments,
                                     std::vector<std::string> environment,
                                     const std::string& errPath = "");

// text as one word for sh, whatever it holds.
std::string Quoted(const std::string& text);

// A directory whose name has blanks, quotes, "#" and a non-ASCII letter, holding a part
// and the scene: a scene elsewhere could not include it (POV-Ray 3.7 reads no such path).
// Beside it a bin directory for stand-ins and a tmp directory for TMPDIR.
class StandInTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // A stand-in program on PATH that runs script with sh.
  void StandIn(const std::string& script, const std::string& program = "povray");
  // TMPDIR and PATH with the stand-ins first, for Convert.
  std::string Environment() const;
  // The same, for StartConverter.
  std::vector<std::string> EnvironmentList() const;
  std::vector<std::string> PartsEntries() const;
  bool TmpIsEmpty() const;

  testing::TempDir dir;
  const std::string parts = dir / "it's \"a\" #1 Teil \xC3\xA4";
  const std::string scene = parts + "/scene.pov";
  const std::string bin = dir / "bin";
  const std::string tmp = dir / "tmp";
};

}  // namespace tesslar::cli_testing
