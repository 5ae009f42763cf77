#pragma once
// The program reads no settings and keeps nothing between runs, but Qt's file dialog
// reads and writes its history in ~/.config/QtProject.conf (and syncs that file to disk
// each time a dialog closes). This points the toolkit's settings nowhere.

namespace tesslar::ui {

// Makes every QSettings of the native format, which Qt's dialogs use, find no file and
// create none, for the whole process; later calls do nothing.
void KeepNoDialogSettings();

}  // namespace tesslar::ui
