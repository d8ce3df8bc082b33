#include "base/files/FolderBounds.h"

#include "base/files/WholeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

TFolderBounds::TFolderBounds(const QString& folder)
    : folder_(folder), dir_(::open(folder.isEmpty() ? "." : folder.toUtf8().constData(),
                                   O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

bool TFolderBounds::Hold(int fd, const QString& path, QString& realPath) const {
    struct stat opened {};
    if (::fstat(fd, &opened) != 0)
        return LiesWithinFolder(fd, path, folder_, realPath);
    return Hold(fd, quint64(opened.st_dev), quint64(opened.st_ino), path, realPath);
}

bool TFolderBounds::Hold(int fd, quint64 device, quint64 inode, const QString& path,
                         QString& realPath) const {
    realPath = path;
    // The file found there must be the one open: a name swapped meanwhile proves nothing.
    const TScopedFd found(OpenBeneath(path, O_PATH));
    struct stat named {};
    if (found.IsValid() && ::fstat(found.Get(), &named) == 0 && quint64(named.st_dev) == device &&
        quint64(named.st_ino) == inode)
        return true;
    return LiesWithinFolder(fd, path, folder_, realPath);
}

QString TFolderBounds::NameIn(const QString& path) const {
    const QString name = path.startsWith(folder_) ? path.mid(folder_.size()) : QString();
    return !dir_.IsValid() || name.contains(QLatin1Char('/')) ? QString() : name;
}

qint64 TFolderBounds::SizeOf(const QString& path) const {
    const QString name = NameIn(path);
    if (name.isEmpty())
        return -1;
    struct stat info {};
    if (::fstatat(dir_.Get(), name.toUtf8().constData(), &info, 0) != 0 || S_ISDIR(info.st_mode))
        return 0;
    return info.st_size;
}

int TFolderBounds::OpenBeneath(const QString& path, int flags) const {
    const QString name = NameIn(path);
    if (name.isEmpty()) {
        errno = EXDEV;
        return -1;
    }
    // The kernel refuses any step out of the folder: "..", a link to an absolute path or
    // through /proc. What it refuses may still come back into the folder, and is for the caller
    // to look at the long way.
    open_how how{};
    how.flags = static_cast<__u64>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(
        ::syscall(SYS_openat2, dir_.Get(), name.toUtf8().constData(), &how, sizeof how));
}
