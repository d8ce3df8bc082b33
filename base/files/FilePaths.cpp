/*
 * Splits paths at the last "/": with none, lastIndexOf's -1 plus one makes the name the whole path
 * and the folder empty.
 */
#include "base/files/FilePaths.h"

QString FileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FolderOf(const QString& path) {
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString WithTrailingSlash(const QString& dir) {
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')))
        return dir;
    return dir + QLatin1Char('/');
}
