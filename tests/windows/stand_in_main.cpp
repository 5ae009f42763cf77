// A program that stands in for the system information tool: it writes its own path into
// "<its path>.started" and ends, so that a test sees which copy was started.

#include <windows.h>

#include <cstdio>
#include <string>

int main() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return 1;
  const std::string own(path, length);
  // Written under another name first, so that the marker appears complete or not at all.
  const std::string marker = own + ".started";
  const std::string partial = marker + ".part";
  std::FILE* file = std::fopen(partial.c_str(), "wb");
  if (file == nullptr) return 1;
  const bool written = std::fwrite(own.data(), 1, own.size(), file) == own.size();
  if (std::fclose(file) != 0 || !written) return 1;
  return MoveFileA(partial.c_str(), marker.c_str()) ? 0 : 1;
}
