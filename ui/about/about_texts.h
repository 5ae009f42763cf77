#pragma once
// The texts of the about box and of its message, as the user reads them (UTF-8).

#include <string>
#include <string_view>

namespace tesslar::about {

inline constexpr std::string_view kDescription =
    "Tesslar wandelt aus Solidworks abgespeicherte STL-Files (im ASCII Format) in Include-Files "
    "für POV-RAY um.";
inline constexpr std::string_view kDisclaimerLead = "Anregungen und Infos bitte an ";
inline constexpr std::string_view kSysInfoUnavailable =
    "System-Informationen sind augenblicklich nicht verfügbar.";

// "<title>-Info", the caption of the box.
std::string AboutCaption(std::string_view title);

// "Version <major>.<minor>.<revision>", each number in plain decimal.
std::string VersionLine(int major, int minor, int revision);

// The contact line: kDisclaimerLead directly followed by the address.
std::string DisclaimerLine(std::string_view contactAddress);

}  // namespace tesslar::about
