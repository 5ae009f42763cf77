#pragma once
// Shared by the render tests that run tesslar-convert and POV-Ray and look at the
// picture: the converter's run, POV-Ray's render read back as RGB pixels and
// the warnings it gave.

#include <array>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace tesslar::render_testing {

bool HavePovRay();

// The exit status of a std::system call, -1 when it did not exit.
int Status(int raw);

// Runs tesslar-convert -q with the arguments in dir, its messages to convert.log there.
// environment: assignments put before the command ("PATH=...").
int Convert(const testing::TempDir& dir, const std::string& arguments,
            const std::string& environment = "");

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  std::array<int, 3> At(int x, int y) const {
    const auto at = static_cast<std::size_t>(3 * (y * width + x));
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }
  bool Red(int x, int y) const {
    const auto [r, g, b] = At(x, y);
    return r > 60 && r > 2 * g && r > 2 * b;  // the sky is blue to white, never red
  }
};

// Renders dir's scene at width x height into a binary PPM and reads it; POV-Ray's
// messages go to povray.log in dir. options: more of POV-Ray's ("Declare=X=1").
Picture Render(const testing::TempDir& dir, const std::string& scene = "scene.pov", int width = 320,
               int height = 240, const std::string& options = "");

// A picture with its alpha channel: red, green, blue and alpha of each pixel.
struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
  std::array<int, 4> At(int x, int y) const {
    const auto at = static_cast<std::size_t>(4 * (y * width + x));
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
  }
  int Alpha(int x, int y) const { return At(x, y)[3]; }
};

bool HaveConvert();

// A PNG file read through ImageMagick's convert; an empty picture, with a test failure,
// when it cannot be read.
RgbaPicture ReadPng(const std::string& path);

// A binary 8-bit PPM file read; an empty picture, with a test failure, when it is none.
Picture ReadPpm(const std::string& path);

// POV-Ray's warnings in its messages, one a line: "... Warning: ..." and "Possible
// Parse Error", not the line that says the warning stream is on.
std::string PovRayWarnings(const std::string& log);

}  // namespace tesslar::render_testing
