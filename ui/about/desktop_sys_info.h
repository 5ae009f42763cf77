#pragma once
// How the about box starts a system information program on desktops other than Windows:
// the first of a few well-known programs found on PATH.

namespace tesslar::about {

// Starts the first of a few system information programs, in order of preference, found
// on PATH, in a process of its own, without a shell and without waiting. False when none
// is found or its start fails; a later program is not tried then.
bool StartDesktopSysInfo();

}  // namespace tesslar::about
