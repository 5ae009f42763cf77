#pragma once
// The names in a preview's temporary directory, and its entry in what an interrupt
// cleans up (tesslar/interrupt_cleanup.h).

#include <string>
#include <string_view>

namespace tesslar::preview {

inline constexpr std::string_view kSceneName = "preview.pov";
inline constexpr std::string_view kImageName = "preview.png";
inline constexpr std::string_view kIncludeLink = "includes";
inline constexpr std::string_view kLogName = "povray.log";
// What POV-Ray keeps of a render in progress beside its scene.
inline constexpr std::string_view kStateName = "preview.pov-state";

// The directory is removed by an interrupt from now on until ForgetDirectory(slot);
// the slot, or -1 when all are taken.
int RegisterDirectory(const std::string& directory);
void ForgetDirectory(int slot) noexcept;

}  // namespace tesslar::preview
