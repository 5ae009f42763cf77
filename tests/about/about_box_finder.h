#pragma once
// Finds the about boxes among the application's top-level windows, for tests that open
// them through frmAbout::Open and cannot hold a pointer of their own.

#include <QList>

class frmAbout;

namespace tesslar::about::testing {

// Every frmAbout that exists and is visible.
QList<frmAbout*> VisibleAboutBoxes();

// The one visible box; fails the current test (and returns nullptr) unless there is
// exactly one.
frmAbout* TheAboutBox();

// Closes every box and lets the deletions happen.
void CloseAboutBoxes();

}  // namespace tesslar::about::testing
