#pragma once

#include "base/files/ScopedFd.h"

#include <QString>

// The folder whose files an operation may read by name (a set's folder), opened once for the
// operation. Each file found there is checked against it by the kernel, without resolving the
// whole path again: a join of 410 pieces spent eleven readlink calls a piece on that.
class TFolderBounds {
public:
    explicit TFolderBounds(const QString& folder);

    // Whether the file open as `fd`, opened by `path`, lies in the folder or below it once every
    // symlink on the way is followed (LiesWithinFolder's rule); when it does not, `realPath`
    // tells where it lies.
    bool Hold(int fd, const QString& path, QString& realPath) const;
    // The same for a file whose device and inode are known already.
    bool Hold(int fd, quint64 device, quint64 inode, const QString& path, QString& realPath) const;

    // Opens `path`, a file directly in the folder, with `flags` by its name beneath the folder,
    // where the kernel refuses any step out of it: a descriptor of a file that lies within, or
    // -1 with errno (EXDEV for a path not directly in the folder).
    int OpenBeneath(const QString& path, int flags) const;

    // The size of `path`, a file directly in the folder, found by its name there as stat finds
    // it (0 when it is missing or a folder); -1 for a path not directly in the folder.
    qint64 SizeOf(const QString& path) const;

private:
    // `path`'s name when it lies directly in the opened folder; empty otherwise.
    QString NameIn(const QString& path) const;

    QString folder_;
    TScopedFd dir_;
};
