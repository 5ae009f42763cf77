#include "tesslar/picture_space.h"

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "files/temporary_directory.h"
#include "tesslar/file_system.h"
#include "tesslar/native_path.h"

namespace fs = std::filesystem;

namespace tesslar {

namespace {

// A PNG's signature, header, end and its rows' filter bytes are small beside the pixels.
constexpr std::uint64_t kPngOverhead = 1024;

// The nearest directory of path that exists: a thumbnails' directory is made later.
fs::path ExistingDirectory(const fs::path& path) {
  std::error_code error;
  fs::path directory = path;
  while (!directory.empty() && !fs::is_directory(directory, error)) {
    const fs::path parent = directory.parent_path();
    if (parent == directory) break;
    directory = parent;
  }
  return directory;
}

// What tells two directories on one file system apart from two on two.
std::optional<std::uint64_t> FileSystemOf(const fs::path& directory) {
#ifdef _WIN32
  const std::wstring root = directory.root_name().wstring();
  if (root.empty()) return std::nullopt;
  return std::hash<std::wstring>{}(root);
#else
  struct stat info {};
  if (stat(PathText(directory).c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_dev);
#endif
}

struct Place {
  fs::path directory;  // as the refusal names it
  std::uint64_t need = 0;
  std::string_view what;  // of the one picture option that needs room there; empty: several
  bool several = false;
};

void Need(Place& place, std::uint64_t bytes, std::string_view what) {
  if (bytes == 0) return;
  if (place.need > 0 && place.what != what) place.several = true;
  place.what = what;
  place.need += bytes;
}

}  // namespace

std::uint64_t FrameBytes(int width, int height, bool transparent) {
  return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) *
             (transparent ? 4u : 3u) +
         kPngOverhead;
}

PictureBytes TurntableBytes(const PictureSettings& settings, int frames, AnimationFormat format,
                            std::string target) {
  const std::uint64_t pixels = static_cast<std::uint64_t>(settings.width) *
                               static_cast<std::uint64_t>(settings.height) *
                               static_cast<std::uint64_t>(frames);
  const std::uint64_t animation = format == AnimationFormat::Gif ? pixels : pixels / 20;
  const std::uint64_t framesBytes =
      FrameBytes(settings.width, settings.height, settings.transparent) *
      static_cast<std::uint64_t>(frames);
  return {"Die Drehanimation", framesBytes + animation, animation, std::move(target)};
}

std::string SpaceShortage(const std::vector<PictureBytes>& pictures) {
  fs::path temporary;
  try {
    temporary = NativePath(TemporaryBaseDirectory());
  } catch (const FileError&) {
    return {};  // the render itself tells why
  }
  std::map<std::uint64_t, Place> places;
  std::deque<Place> unknown;  // whose file system cannot be told
  const auto placeOf = [&](const fs::path& directory) -> Place& {
    const fs::path existing = ExistingDirectory(directory);
    if (const std::optional<std::uint64_t> id = FileSystemOf(existing)) {
      Place& place = places[*id];
      if (place.directory.empty()) place.directory = existing;
      return place;
    }
    unknown.push_back(Place{existing, 0, {}, false});
    return unknown.back();
  };
  // The options render one after the other, each in a directory removed after it:
  // the temporary directory holds the largest of them at once.
  const PictureBytes* largest = nullptr;
  for (const PictureBytes& picture : pictures) {
    if (largest == nullptr || picture.temporary > largest->temporary) largest = &picture;
  }
  if (largest != nullptr) Need(placeOf(temporary), largest->temporary, largest->what);
  for (const PictureBytes& picture : pictures) {
    Need(placeOf(NativePath(picture.target).parent_path()), picture.final, picture.what);
  }
  std::vector<Place*> all;
  for (auto& [id, place] : places) all.push_back(&place);
  for (Place& place : unknown) all.push_back(&place);
  for (const Place* place : all) {
    if (place->need == 0) continue;
    std::error_code error;
    const fs::space_info space = fs::space(place->directory, error);
    if (error || space.available >= place->need) continue;
    return (place->several ? std::string("Die Bilder brauchen")
                           : std::string(place->what) + " braucht") +
           " etwa " + ApproximateBytes(place->need) + " in " + PathText(place->directory) +
           ", frei sind " + ApproximateBytes(space.available);
  }
  return {};
}

std::string ApproximateBytes(std::uint64_t bytes) {
  static constexpr std::array<const char*, 6> kUnits = {"Bytes", "KB", "MB", "GB", "TB", "PB"};
  std::size_t unit = 0;
  double value = static_cast<double>(bytes);
  while (value >= 1000 && unit + 1 < kUnits.size()) {
    value /= 1000;
    ++unit;
  }
  if (unit == 0) return std::to_string(bytes) + " " + kUnits[0];
  // One decimal below ten, in the German way: "2,9 PB".
  const auto tenths = static_cast<std::uint64_t>(value * 10 + 0.5);
  std::string text = tenths < 100 ? std::to_string(tenths / 10) + "," + std::to_string(tenths % 10)
                                  : std::to_string((tenths + 5) / 10);
  return text + " " + kUnits[unit];
}

}  // namespace tesslar
