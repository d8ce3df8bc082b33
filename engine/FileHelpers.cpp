/*
 * Wraps POSIX file calls for the engine: existence and size checks, deleting, copying or moving a
 * file after asking the user about deletes and replacements, finding a path's volume and its free
 * space, and creating a folder path. Paths reach the system as UTF-8 bytes through Native.
 * ShellFileOperation reports each failure itself through the port's message box. The lower helpers
 * hand a TFileError or a plain result back to their caller.
 */
#include "engine/FileHelpers.h"

#include "base/FdIo.h"
#include "base/FileError.h"
#include "base/FilePaths.h"
#include "base/MessageFlags.h"
#include "base/ScopedFd.h"
#include "base/TUserPort.h"

#include <QStorageInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
QByteArray Native(const QString& path) {
    return path.toUtf8();
}

// "<what> <path>: <the system's reason>" under the error caption.
void ReportFailure(TUserPort& port, const QString& what, const QString& path, int errorCode) {
    port.MsgBox(TFileError::OnFile(what, path, errorCode).text, ErrorCaption(), MsgFlags::ErrorOk);
}

// Copies the bytes of `source` into a new `target`.
bool CopyContents(const QString& sourcePath, const QString& targetPath, TFileError& error) {
    const TScopedFd source(::open(Native(sourcePath).constData(), O_RDONLY | O_CLOEXEC));
    if (!source.IsValid()) {
        error = TFileError::System(errno);
        return false;
    }
    TScopedFd target(::open(Native(targetPath).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!target.IsValid()) {
        error = TFileError::System(errno);
        return false;
    }
    bool copied = TFdCopy(1 << 20).ToEnd(source.Get(), target.Get(), error);
    // A close error counts only when the copy itself succeeded, so the first error is the one
    // reported.
    if (TFileError closeError; !target.Close(closeError) && copied) {
        error = closeError;
        copied = false;
    }
    // A partly written target is removed, so a failed copy leaves no truncated file.
    if (!copied)
        ::unlink(Native(targetPath).constData());
    return copied;
}
} // namespace

bool FileExistsAt(const QString& path) {
    struct stat info {};
    return ::stat(Native(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool EntryExistsAt(const QString& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling link counts as an entry here, unlike in
    // FileExistsAt.
    return ::lstat(Native(path).constData(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool ShellFileOperation(TUserPort& port, const QString& source, const QString& target,
                        TShellOperation operation, bool& aborted) {
    aborted = false;
    if (operation == TShellOperation::Delete) {
        if (port.ConfirmDelete(source) != MsgAnswer::Yes)
            return false;
        if (::unlink(Native(source).constData()) != 0) {
            ReportFailure(port, QStringLiteral("Cannot delete file"), source, errno);
            return false;
        }
        return true;
    }
    if (EntryExistsAt(target)) {
        const int answer = port.ConfirmReplace(target);
        // Cancel also sets aborted so the caller can stop a whole series; No only skips this file.
        if (answer == MsgAnswer::Cancel)
            aborted = true;
        if (answer != MsgAnswer::Yes)
            return false;
        if (::unlink(Native(target).constData()) != 0) {
            ReportFailure(port, QStringLiteral("Cannot replace file"), target, errno);
            return false;
        }
    }
    // Like the desktop's own copy, a copy into a folder that does not exist yet creates it.
    TFileError error;
    if (!MakeDirectoryPath(FolderOf(target), error)) {
        ReportFailure(port, QStringLiteral("Cannot create folder"), FolderOf(target), error.code);
        return false;
    }
    // A move within one filesystem is a rename; the target name is free at this point, and
    // renameat2 with RENAME_NOREPLACE keeps it so if someone races us to it.
    if (operation == TShellOperation::Move &&
        ::renameat2(AT_FDCWD, Native(source).constData(), AT_FDCWD, Native(target).constData(),
                    RENAME_NOREPLACE) == 0)
        return true;
    if (!CopyContents(source, target, error)) {
        ReportFailure(port, QStringLiteral("Cannot copy to"), target, error.code);
        return false;
    }
    // The source is removed only after the copy has succeeded.
    if (operation == TShellOperation::Move)
        ::unlink(Native(source).constData());
    return true;
}

bool DeleteFileQuietly(const QString& path) {
    return ::unlink(Native(path).constData()) == 0;
}

qint64 FileSizeOf(const QString& path) {
    struct stat info {};
    if (::stat(Native(path).constData(), &info) != 0 || S_ISDIR(info.st_mode))
        return 0;
    return info.st_size;
}

QString VolumeRootOf(const QString& path) {
    QString existing = path;
    while (!existing.isEmpty()) {
        struct stat info {};
        if (::stat(Native(existing).constData(), &info) == 0)
            break;
        if (existing == QLatin1String("/"))
            return {};
        // Climbs to the nearest existing ancestor. From /mnt/a/b/ the search starts before the
        // trailing slash and gives /mnt/a/, then /mnt/.
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'), existing.size() - 2);
        existing = slash < 0 ? QString() : existing.left(slash + 1);
    }
    if (existing.isEmpty())
        return {};
    const QStorageInfo storage(existing);
    if (!storage.isValid())
        return {};
    return WithTrailingSlash(storage.rootPath());
}

bool IsMountPoint(const QString& dir) {
    QString path = dir;
    // Trailing slashes are dropped, keeping a lone "/", so the path can equal QStorageInfo's root
    // path.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    struct stat info {};
    if (::stat(Native(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    const QStorageInfo storage(path);
    return storage.isValid() && storage.rootPath() == path;
}

bool VolumeFreeBytes(const QString& root, qint64& freeBytes, TFileError& error) {
    struct statvfs info {};
    if (root.isEmpty() || ::statvfs(Native(root).constData(), &info) != 0) {
        error = TFileError::System(root.isEmpty() ? ENOENT : errno);
        return false;
    }
    // f_bfree also counts blocks reserved for the superuser; both factors are widened to 64 bits
    // before multiplying.
    freeBytes = static_cast<qint64>(info.f_bfree) * static_cast<qint64>(info.f_frsize);
    return true;
}

bool MakeDirectoryPath(const QString& dir, TFileError& error) {
    const QByteArray native = Native(dir);
    // Each prefix that ends before a slash, and then the whole path, is made in turn: for a/b/c
    // that is a, a/b, a/b/c. Starting at 1 skips the bare "/" of an absolute path.
    for (qsizetype i = 1; i <= native.size(); ++i) {
        if (i < native.size() && native[i] != '/')
            continue;
        const QByteArray prefix = native.left(i);
        struct stat info {};
        if (::stat(prefix.constData(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                error = TFileError::System(ENOTDIR);
                return false;
            }
            continue;
        }
        // EEXIST is accepted because the folder may appear between the stat and the mkdir.
        if (::mkdir(prefix.constData(), 0777) != 0 && errno != EEXIST) {
            error = TFileError::System(errno);
            return false;
        }
    }
    return true;
}
