#pragma once

#include <QString>
#include <QStringList>

// The help of the main window and of the options dialog, by the current language: German,
// Italian and Spanish have pages of their own, every other language reads the English ones.
enum class THelpWindow { Main, Options };
int HelpContext(THelpWindow window, int languageNumber);

// Where the help pages are looked for, in order, each ending with "/": help/ beside the
// program, then tessaloom/help/ in the installed data folder (next to the program's bin/
// folder) and in the system's data folders.
QStringList HelpFolders();

// The page of a help context: <context>.html in the first of HelpFolders that has it. Empty
// when there is none.
QString HelpPagePath(int context);

// Shows the page of `context` in the program's own help window. When there is no page, says
// so in a message that names the folders it was looked for in. Returns whether a page shows.
bool ShowHelp(int context);
