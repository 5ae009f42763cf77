/*
 * Pins down how the path helpers cut a path into file name, extension and stem, and how JoinPath
 * puts one together. The expected values are exact text, including the results for paths without a
 * dot or a separator.
 */
#include "tesslar/mod_std.h"

#include <gtest/gtest.h>

#include <string>

namespace tesslar {
namespace {

// Cases are written with "\" and run with the build's separator.
std::string Native(std::string text) {
  for (char& c : text) {
    if (c == '\\') c = kPathSeparator;
  }
  return text;
}

struct PathCase {
  const char* argument;
  const char* fileName;
  const char* extension;
  const char* withoutExtension;
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << '"' << c.argument << '"'; }
};

class PathHelpers : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathHelpers, CutAtTheLastSeparatorOrDot) {
  const PathCase& c = GetParam();
  const std::string argument = Native(c.argument);
  EXPECT_EQ(FileNameOfPath(argument), Native(c.fileName));
  EXPECT_EQ(ExtensionOfPath(argument), Native(c.extension));
  EXPECT_EQ(NameWithoutExtension(argument), Native(c.withoutExtension));
}

// Without a dot the extension is the whole argument and the name without extension is empty. The
// last dot counts even in a directory's name: C:\my.dir\part gives the extension dir\part.
INSTANTIATE_TEST_SUITE_P(
    Table, PathHelpers,
    ::testing::Values(PathCase{"C:\\stl\\part.stl", "part.stl", "stl", "C:\\stl\\part"},
                      PathCase{"part.stl", "part.stl", "stl", "part"},
                      PathCase{"part", "part", "part", ""}, PathCase{"", "", "", ""},
                      PathCase{"C:\\stl\\", "", "C:\\stl\\", ""},
                      PathCase{"part.", "part.", "", "part"}, PathCase{".inc", ".inc", "inc", ""},
                      PathCase{"C:\\my.dir\\part", "part", "dir\\part", "C:\\my"},
                      PathCase{"a.b.c", "a.b.c", "c", "a.b"},
                      PathCase{"scene.POV", "scene.POV", "POV", "scene"}));

// The separator is added without looking at the directory: one that ends with a separator gets a
// second, and an empty one gives a path that starts with it.
TEST(JoinPath, InsertsOneSeparatorWhateverTheDirectoryEndsWith) {
  EXPECT_EQ(JoinPath(Native("C:\\stl"), "part.stl"), Native("C:\\stl\\part.stl"));
  EXPECT_EQ(JoinPath(Native("C:\\"), "part.stl"), Native("C:\\\\part.stl"));
  EXPECT_EQ(JoinPath("", "x"), Native("\\x"));
}

}  // namespace
}  // namespace tesslar
