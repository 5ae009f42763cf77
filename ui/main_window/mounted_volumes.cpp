/*
 * Picks the mount points worth browsing out of the kernel's mount table and finds which of them
 * holds a path. MountedVolumes reads the table anew at each call and passes its text to
 * StorageMountPoints, which splits the lines, decodes the fields and lets IsStorage decide;
 * entries that are not directories are dropped afterwards. VolumeOf works on the list it is given,
 * so its caller decides how fresh that list is.
 */
#include "mounted_volumes.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tesslar::ui {

namespace {

// The mount table writes blank, tab, newline and backslash as \ and three octal digits.
std::string Unescape(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    const bool octal = field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
                       isOctal(field[i + 2]) && isOctal(field[i + 3]);
    if (octal) {
      // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
      text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

bool IsBelow(std::string_view path, std::string_view directory) {
  // The character after the prefix must be a slash, so "/dev/shm" is below "/dev" but "/devices"
  // is not.
  return path == directory || (path.starts_with(directory) && path.size() > directory.size() &&
                               path[directory.size()] == '/');
}

bool IsNetworkType(std::string_view type) {
  static constexpr std::array<std::string_view, 12> kTypes = {
      "nfs", "nfs4", "cifs",      "smb3",       "smbfs",       "ncpfs",
      "afs", "ceph", "glusterfs", "fuse.sshfs", "fuse.rclone", "davfs"};
  return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

bool IsStorage(std::string_view device, std::string_view mountPoint, std::string_view type) {
  // Tested first, because the root may have a device and type that the tests below would refuse,
  // such as an overlay in a container.
  if (mountPoint == "/") return true;
  for (std::string_view system : {"/proc", "/sys", "/dev"}) {
    if (IsBelow(mountPoint, system)) return false;
  }
  // Desktops mount removable media below /run/media/USER; the rest of /run is runtime state.
  if (IsBelow(mountPoint, "/run") && !IsBelow(mountPoint, "/run/media")) return false;
  // Snap packages are squashfs images on loop devices, not places to browse.
  if (type == "squashfs") return false;
  // Block devices, and SMB shares given as //server/share.
  if (device.starts_with('/')) return true;
  // NFS and sshfs name their source host:path.
  return IsNetworkType(type) || (type.starts_with("fuse") && device.find(':') != device.npos);
}

}  // namespace

std::vector<std::string> StorageMountPoints(std::string_view mountTable) {
  std::vector<std::string> mountPoints{"/"};
  std::istringstream lines{std::string(mountTable)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint, type;
    if (!(fields >> device >> mountPoint >> type)) continue;
    // Decoded only after the line is split: a decoded blank would have cut the mount point in two.
    const std::string point = Unescape(mountPoint);
    if (IsStorage(Unescape(device), point, type)) mountPoints.push_back(point);
  }
  // unique removes equal neighbours only, so the sort has to come first.
  std::sort(mountPoints.begin(), mountPoints.end());
  mountPoints.erase(std::unique(mountPoints.begin(), mountPoints.end()), mountPoints.end());
  return mountPoints;
}

std::vector<std::string> MountedVolumes() {
  std::ifstream table("/proc/self/mounts");
  const std::string text{std::istreambuf_iterator<char>(table), std::istreambuf_iterator<char>()};
  std::vector<std::string> volumes = StorageMountPoints(text);
  std::erase_if(volumes, [](const std::string& mountPoint) {
    std::error_code error;
    // With the error code a mount point that cannot be queried counts as no directory instead of
    // throwing.
    return !std::filesystem::is_directory(mountPoint, error);
  });
  if (volumes.empty()) volumes.emplace_back("/");
  return volumes;
}

std::string VolumeOf(const std::string& path, const std::vector<std::string>& mountPoints) {
  std::string best;
  for (const std::string& mountPoint : mountPoints) {
    // "/" needs its own test: IsBelow would look for a second slash at path[1] and refuse "/home".
    const bool holds = mountPoint == "/" ? path.starts_with('/') : IsBelow(path, mountPoint);
    if (holds && mountPoint.size() > best.size()) best = mountPoint;
  }
  return best;
}

}  // namespace tesslar::ui
