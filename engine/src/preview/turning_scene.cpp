#include "preview/turning_scene.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <vector>

#include "write/pov_text.h"

namespace tesslar {

Extents TurningExtents(const Extents& raw, const SceneOptions& placement) {
  if (raw.Empty()) return raw;
  // Scale is the same on every axis, and the turn from Z-up takes z to y: the up axis
  // in the include files' coordinates is z there, and the turn is in x and y.
  const std::size_t across = 0;
  const std::size_t along = placement.zUp ? 1 : 2;
  const Vector3 center = raw.Center();
  const double radius = std::hypot(raw.max[across] / 2 - raw.min[across] / 2,
                                   raw.max[along] / 2 - raw.min[along] / 2);
  Extents turning = raw;
  for (const std::size_t axis : {across, along}) {
    turning.min[axis] = center[axis] - radius;
    turning.max[axis] = center[axis] + radius;
    if (!std::isfinite(turning.min[axis]) || !std::isfinite(turning.max[axis])) return raw;
  }
  return turning;
}

namespace {

bool StartsWord(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool InWord(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Where the closing braces of the blocks to turn stand in scene.
std::vector<std::size_t> ClosingBracesToTurn(std::string_view scene) {
  std::vector<std::size_t> closings;
  int depth = 0;
  bool pending = false;         // a camera or light_source waits for its brace
  bool turning = false;         // inside the block of one, at depth 1
  char lastSignificant = '\0';  // the last character outside comments and blanks
  for (std::size_t i = 0; i < scene.size(); ++i) {
    const char c = scene[i];
    const char next = i + 1 < scene.size() ? scene[i + 1] : '\0';
    if (c == '/' && next == '/') {
      i = scene.find('\n', i);
      if (i == std::string_view::npos) break;
      continue;
    }
    if (c == '/' && next == '*') {
      i = scene.find("*/", i + 2);
      if (i == std::string_view::npos) break;
      ++i;
      continue;
    }
    if (c == '"') {
      for (++i; i < scene.size() && scene[i] != '"'; ++i) {
        if (scene[i] == '\\') ++i;
      }
      lastSignificant = '"';
      continue;
    }
    if (StartsWord(c)) {
      std::size_t end = i;
      while (end < scene.size() && InWord(scene[end])) ++end;
      const std::string_view word = scene.substr(i, end - i);
      if (depth == 0 && lastSignificant != '=' && (word == "camera" || word == "light_source")) {
        pending = true;
      }
      i = end - 1;
      lastSignificant = 'a';
      continue;
    }
    if (c == '{') {
      ++depth;
      if (pending && depth == 1) turning = true;
      pending = false;
    } else if (c == '}') {
      if (turning && depth == 1) {
        closings.push_back(i);
        turning = false;
      }
      if (depth > 0) --depth;
    }
    if (std::isspace(static_cast<unsigned char>(c)) == 0) lastSignificant = c;
  }
  return closings;
}

}  // namespace

std::string TurnedWithClock(std::string_view scene, const Vector3& center, double within) {
  const std::string turn = "translate " + PovVector(-center[0], -center[1], -center[2], within) +
                           " rotate <0, -360*clock, 0> translate " +
                           PovVector(center[0], center[1], center[2], within);
  std::string turned;
  turned.reserve(scene.size() + 256);
  std::size_t copied = 0;
  for (const std::size_t brace : ClosingBracesToTurn(scene)) {
    turned.append(scene.substr(copied, brace - copied));
    // On a line of its own before a brace that has one, else within the line.
    const char before = brace > 0 ? scene[brace - 1] : '\n';
    if (before == '\n') {
      turned.append("  ").append(turn).append(kLineEnd);
    } else {
      turned.append(before == ' ' ? "" : " ").append(turn).append(" ");
    }
    copied = brace;
  }
  turned.append(scene.substr(copied));
  return turned;
}

}  // namespace tesslar
