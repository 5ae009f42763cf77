#pragma once
// What both windows need between their own texts and Qt: UTF-8 text as QString, Qt's
// own texts in German, the program's title and icon, and the one kind of message box
// the program shows.

#include <string>
#include <string_view>

#include <QMessageBox>
#include <QPixmap>
#include <QString>

class QWidget;

namespace tesslar::ui {

// The program's own texts and the engine's messages are UTF-8.
QString FromUtf8(std::string_view text);

// File names are bytes in the system's encoding: as Qt shows them, and back.
QString ShownPath(const std::string& bytes);
std::string PathBytes(const QString& text);

// Qt's own texts (the buttons and labels of its dialogs, the question before a file is
// replaced) in German like the program's, whatever the system's language. Call it
// before the first window; false when Qt's German translation is not installed.
bool InstallQtGermanTexts();

// The program title of the build, as the captions show it.
QString ProgramTitle();

// The program's icon, the picture of both windows. Its resource is compiled into a
// static library; the first call registers it, so every program that shows the icon keeps it.
QPixmap ProgramIcon();

// A modal message box titled with the program title, with one OK button; returns when the
// user has closed it. The text is shown as it stands: a file name in it is never read as
// markup.
void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, std::string_view text);

}  // namespace tesslar::ui
