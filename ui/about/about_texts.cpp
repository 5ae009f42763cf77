/*
 * Joins fixed wording with the values passed in to make the about box's texts, so 1, 2 and 3 give
 * "Version 1.2.3".
 */
#include "about_texts.h"

namespace tesslar::about {

std::string AboutCaption(std::string_view title) { return std::string(title) + "-Info"; }

std::string VersionLine(int major, int minor, int revision) {
  return "Version " + std::to_string(major) + "." + std::to_string(minor) + "." +
         std::to_string(revision);
}

std::string DisclaimerLine(std::string_view contactAddress) {
  return std::string(kDisclaimerLead) + std::string(contactAddress);
}

}  // namespace tesslar::about
