#pragma once
// The storage volumes a user browses to on Linux (root, /home, USB sticks, network
// shares), read from the kernel's mount table; they stand in for drives.

#include <string>
#include <string_view>
#include <vector>

namespace tesslar::ui {

// Mount points of the storage volumes in a table in the format of /proc/self/mounts,
// sorted, each once, "/" always among them. Kernel pseudo file systems, memory file
// systems and mounts below /proc, /sys, /dev and /run (but /run/media) are left out.
std::vector<std::string> StorageMountPoints(std::string_view mountTable);

// StorageMountPoints of the running system, without mount points that are no
// directories (files bound into containers).
std::vector<std::string> MountedVolumes();

// The entry of mountPoints that holds path: the longest one that is path itself or
// one of its parent directories; empty when none is.
std::string VolumeOf(const std::string& path, const std::vector<std::string>& mountPoints);

}  // namespace tesslar::ui
