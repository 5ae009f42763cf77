#pragma once
// Turns a file dialog filter written as "description|pattern|description|pattern"
// (patterns separated by ";") into the name filters of a Qt file dialog.

#include <string_view>

#include <QStringList>

namespace tesslar::ui {

// "POV Scenes (*.pov)|*.pov" gives "POV Scenes (*.pov)"; "Text|*.txt;*.log" gives
// "Text (*.txt *.log)". A description that already ends with its patterns in
// parentheses is taken as it stands; a description without a pattern matches all.
QStringList QtNameFilters(std::string_view filter);

}  // namespace tesslar::ui
