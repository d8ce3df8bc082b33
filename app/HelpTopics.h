#pragma once

#include <QString>

// The help of the main window and of the options dialog, by the current language: German,
// Italian and Spanish have pages of their own, every other language reads the English ones.
enum class THelpWindow { Main, Options };
int HelpContext(THelpWindow window, int languageNumber);

// The page of a help context: help/<context>.html beside the program, else in the installed
// data folder (share/tessaloom/help/, next to the program's bin/ folder or in the system's
// data folders). Empty when there is none.
QString HelpPagePath(int context);

// Opens the page of `context` in the user's browser; a missing page only means no help.
// Returns whether a page was handed to the browser.
bool ShowHelp(int context);
