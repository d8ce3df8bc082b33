#pragma once

#include <QString>

// Path text, with "/" as the only separator. Folder paths handed around end with "/".

// The file name of a path: everything behind its last "/".
QString FileNameOf(const QString& path);
// The folder of a path up to and including its last "/", empty when it has none.
QString FolderOf(const QString& path);
// A folder path ending with "/": one is added when missing; the root stays "/" and an empty
// path (no folder at all) stays empty.
QString WithTrailingSlash(const QString& dir);
