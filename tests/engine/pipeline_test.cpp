// A run handed the pipeline writes and tells what the plain run writes and tells, byte
// for byte: every piece of the pipeline (files looked at, prepared and read ahead, text
// read in chunks, outputs synced at once or with their whole file system, older files
// released on two threads) against the plain path, where the run's thread does it all.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "tesslar/conversion_run.h"

namespace tesslar {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// "p<i><ending>".
std::string Named(int i, const char* ending) {
  std::string name = "p";
  name += std::to_string(i);
  name += ending;
  return name;
}

// Enough files for every piece to take part: more than a whole file system's sync and
// the two threads of the release ask for, one large enough to be read in chunks.
void WriteInputs(const testing::TempDir& dir, std::vector<std::string>& names, bool outputsThere) {
  for (int i = 0; i < 70; ++i) {
    const std::string name = Named(i, ".stl");
    names.push_back(name);
    if (i == 9) continue;  // named, but missing
    std::string bytes = testing::StlText({Named(i, ""), "b"}, 3 + i % 5);
    if (i == 4) bytes = testing::StlText({"large"}, 30000);
    if (i == 6) bytes = "no STL at all\n";
    if (i == 7) bytes.resize(bytes.size() / 2);  // cut off in a facet
    if (i == 8) bytes = testing::BinaryStl("bin", {{0, 0, 0, 1, 0, 0, 0, 1, 0}});
    WriteFile(dir / name, bytes);
    if (!outputsThere || i % 2 != 0) continue;
    const std::string include = dir / Named(i, ".inc");
    WriteFile(include, "older\n");
    std::filesystem::permissions(
        include, i % 4 == 0 ? std::filesystem::perms(0640) : std::filesystem::perms(0604));
  }
  if (outputsThere) WriteFile(dir / "scene.pov", "older scene\n");
}

// text with every path written as DIR.
std::string WithoutPath(const std::string& text, const std::string& path) {
  std::string without;
  std::size_t from = 0;
  for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, from)) {
    without.append(text, from, at - from).append("DIR");
    from = at + path.size();
  }
  return without.append(text, from);
}

// What the run left in its directory, each entry's name, permission bits and bytes, and
// what it told but its progress; the directory written as DIR.
std::vector<std::string> LeftAndTold(const testing::RunFixture& run) {
  std::vector<std::string> seen;
  for (const std::string& name : run.dir.Entries()) {
    const auto perms = std::filesystem::status(run.dir / name).permissions();
    seen.push_back(name + " " + std::to_string(static_cast<unsigned>(perms)) + "\n" +
                   WithoutPath(ReadFile(run.dir / name), run.dir.path()));
  }
  // Progress aside: a file read in chunks tells it at other points (pipeline/text_chunks.h).
  for (const std::string& call : run.observer.calls) {
    for (const char* told : {"ask ", "input ", "output ", "info ", "warning "}) {
      if (call.starts_with(told)) seen.push_back(WithoutPath(call, run.dir.path()));
    }
  }
  return seen;
}

TEST(Pipeline, RunWritesAndTellsWhatThePlainRunDoes) {
  for (const bool outputsThere : {false, true}) {
    SCOPED_TRACE(outputsThere ? "over older outputs" : "fresh");
    testing::RunFixture plain;
    testing::RunFixture fast;
    std::vector<std::string> names;
    WriteInputs(plain.dir, names, outputsThere);
    names.clear();
    WriteInputs(fast.dir, names, outputsThere);
    const RunEnvironment plainPath{DiskFileSystem::Instance(), plain.test.clock};
    ASSERT_EQ(plainPath.pipeline, nullptr);
    ASSERT_NE(fast.test.environment.pipeline, nullptr);

    const RunOutcome expected = plain.Execute(names, {}, &plainPath);
    const RunOutcome outcome = fast.Execute(names);

    EXPECT_EQ(outcome.status, RunOutcome::Status::Completed);
    EXPECT_EQ(outcome.status, expected.status);
    EXPECT_EQ(outcome.converted, expected.converted);
    EXPECT_EQ(outcome.skipped, expected.skipped);
    EXPECT_EQ(outcome.faulty, expected.faulty);
    EXPECT_EQ(outcome.trianglesWritten, expected.trianglesWritten);
    const std::vector<std::string> seen = LeftAndTold(fast);
    const std::vector<std::string> expectedSeen = LeftAndTold(plain);
    ASSERT_EQ(seen.size(), expectedSeen.size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], expectedSeen[i]);
  }
}

}  // namespace
}  // namespace tesslar
