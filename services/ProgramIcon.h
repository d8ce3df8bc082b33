#pragma once

#include <QString>

// The program's icon as a file that the desktop entries the program writes for itself can
// name: the copy beside the program in the build folder (icons/tessaloom.svg), else the one in
// the installed hicolor theme. When neither is there, the theme name "tessaloom", which a
// desktop resolves wherever the icon is installed system-wide.
QString ProgramIconPath();
