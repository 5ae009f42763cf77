/*
 * Runs the converter, POV-Ray and ImageMagick as shell commands inside a test's directory and
 * turns the images they leave there into pixel arrays. Render hands its PPM to ReadPpm, while
 * ReadPng has convert unpack the PNG into raw bytes first. Files that cannot be read are reported
 * as test failures and give empty pictures, so callers get a value back either way.
 */
#include "render_test_support.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

namespace tesslar::render_testing {

using testing::ReadFile;

bool HavePovRay() { return std::system("command -v povray >/dev/null 2>&1") == 0; }

int Status(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

int Convert(const testing::TempDir& dir, const std::string& arguments,
            const std::string& environment) {
  // The assignments stand after the &&, so they apply to the converter and not to cd. The
  // arguments are unquoted for the shell to split into words.
  return Status(std::system(("cd '" + dir.path() + "' && " + environment +
                             " '" TESSLAR_CONVERT "' -q " + arguments + " 2>convert.log")
                                .c_str()));
}

Picture Render(const testing::TempDir& dir, const std::string& scene, int width, int height,
               const std::string& options) {
  const std::string command = "cd '" + dir.path() + "' && povray +W" + std::to_string(width) +
                              " +H" + std::to_string(height) + " -D -V +FP +Oshot.ppm " + options +
                              " '+I" + scene + "' >povray.log 2>&1";
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
  EXPECT_EQ(Status(std::system(command.c_str())), 0) << ReadFile(dir / "povray.log");
  return ReadPpm(dir / "shot.ppm");
}

bool HaveConvert() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

RgbaPicture ReadPng(const std::string& path) {
  RgbaPicture picture;
  const std::string size = path + ".size";
  const std::string raw = path + ".rgba";
  // One run writes both the size as text and the pixels; depth 8 gives the four bytes a pixel that
  // the length check below counts on.
  const std::string command = "convert '" + path + "' -format '%w %h' -write info:'" + size +
                              "' -depth 8 'RGBA:" + raw + "' 2>/dev/null";
  if (Status(std::system(command.c_str())) != 0) {
    ADD_FAILURE() << path << ": convert cannot read it";
    return picture;
  }
  if (std::sscanf(ReadFile(size).c_str(), "%d %d", &picture.width, &picture.height) != 2) {
    ADD_FAILURE() << path << ": no size";
    // A fresh picture, since sscanf may already have set the width.
    return RgbaPicture{};
  }
  const std::string bytes = ReadFile(raw);
  if (bytes.size() != static_cast<std::size_t>(4 * picture.width * picture.height)) {
    ADD_FAILURE() << path << ": not " << picture.width << " x " << picture.height;
    return RgbaPicture{};
  }
  picture.rgba.assign(bytes.begin(), bytes.end());
  return picture;
}

Picture ReadPpm(const std::string& path) {
  const std::string ppm = ReadFile(path);
  // "P6", width, height and the largest value, with "#" comments between them.
  std::size_t at = 0;
  // Each call moves the shared position on, so the header fields must be read in file order.
  const auto field = [&]() {
    for (;;) {
      while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
      if (at < ppm.size() && ppm[at] == '#') {
        at = ppm.find('\n', at);
      } else {
        break;
      }
    }
    const std::size_t begin = at;
    while (at < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
    return ppm.substr(begin, at - begin);
  };
  Picture picture;
  const std::string magic = field();
  picture.width = std::atoi(field().c_str());
  picture.height = std::atoi(field().c_str());
  const std::string maxValue = field();
  const std::size_t size = static_cast<std::size_t>(3 * picture.width * picture.height);
  // Exactly one whitespace byte ends the header; skipping more could swallow pixels. With "P6\n320
  // 240\n255\n", at is 14 and the pixels start at 15.
  const std::size_t start = at + 1;
  if (magic != "P6" || maxValue != "255" || ppm.size() < start + size) {
    ADD_FAILURE() << path << ": no 8-bit PPM of the size it says";
    return Picture{};
  }
  picture.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(start),
                     ppm.begin() + static_cast<std::ptrdiff_t>(start + size));
  return picture;
}

std::string PovRayWarnings(const std::string& log) {
  std::string warnings;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find('\n', at);
    // A last line without a newline still counts; at then passes the end and the loop stops.
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    at = end + 1;
    // Must come before the next test, which this line would match too.
    if (line.find("Warning Stream") != std::string::npos) continue;
    if (line.find("Warning") != std::string::npos ||
        line.find("Possible Parse Error") != std::string::npos) {
      warnings += line + "\n";
    }
  }
  return warnings;
}

}  // namespace tesslar::render_testing
