#pragma once

#include <QString>

// The data folder of the installation the running program belongs to, found from the program's
// own folder: <prefix>/share/ for <prefix>/bin/tessaloom (the relation of the two folders is
// fixed when the program is built), so a tree installed or moved under any prefix finds its
// files. Ends with "/". A program run from the build folder keeps its files beside it instead;
// callers look there first.
QString InstalledDataDir();
