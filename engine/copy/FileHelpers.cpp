#include "engine/copy/FileHelpers.h"

#include "base/files/FdIo.h"
#include "base/files/FileError.h"
#include "base/files/FilePaths.h"
#include "base/files/ScopedFd.h"
#include "base/port/MessageFlags.h"
#include "base/port/UserPort.h"
#include "i18n/Language.h"

#include <QFile>
#include <QRandomGenerator>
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
    if (TFileError closeError; !target.Close(closeError) && copied) {
        error = closeError;
        copied = false;
    }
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
    return ::lstat(Native(path).constData(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool ShellFileOperation(TUserPort& port, const QString& source, const QString& target,
                        TShellOperation operation, bool& aborted, bool* failed,
                        const TReplaceConsent* agreed) {
    aborted = false;
    // Every failure below is reported, then noted for the caller.
    const auto report = [&](const QString& what, const QString& path, int code) {
        ReportFailure(port, what, path, code);
        if (failed)
            *failed = true;
    };
    if (operation == TShellOperation::Delete) {
        if (port.ConfirmDelete(source) != MsgAnswer::Yes)
            return false;
        if (::unlink(Native(source).constData()) != 0) {
            report(LangText(StringId::CannotDeleteFile), source, errno);
            return false;
        }
        return true;
    }
    // Yes covers the file there now, which is replaced in one step once its replacement is
    // complete.
    TReplaceConsent consent;
    TFileIdentity present;
    if (agreed && agreed->given && IdentityOf(target, false, present) && present == agreed->file) {
        consent = *agreed;
    } else if (EntryExistsAt(target)) {
        // No skips the only file of the operation, which ends it as Cancel does: asking
        // again would only bring the same question back.
        if (port.ConfirmReplace(target) != MsgAnswer::Yes) {
            aborted = true;
            return false;
        }
        consent.given = IdentityOf(target, false, consent.file);
    }
    // Like the desktop's own copy, a copy into a folder that does not exist yet creates it.
    TFileError error;
    if (!MakeDirectoryPath(FolderOf(target), error)) {
        report(LangText(StringId::CannotCreateFolder), FolderOf(target), error.code);
        return false;
    }
    // A move within one filesystem is a rename.
    bool occupied = false;
    if (operation == TShellOperation::Move &&
        RenameInPlace(source, target, consent, occupied, error))
        return true;
    // Anything else is copied under a temporary name beside the target, which takes the
    // target's name only once complete: a copy that fails leaves the target as it was.
    if (!occupied) {
        const QString copy = NewTemporaryPath(FolderOf(target));
        if (!CopyContents(source, copy, error)) {
            report(LangText(StringId::CannotCopyTo), target, error.code);
            return false;
        }
        if (RenameInPlace(copy, target, consent, occupied, error)) {
            if (operation == TShellOperation::Move)
                ::unlink(Native(source).constData());
            return true;
        }
        ::unlink(Native(copy).constData());
        if (!occupied) {
            report(LangText(StringId::CannotCopyTo), target, error.code);
            return false;
        }
    }
    // Another file took the name after the question: not the one the user agreed to lose.
    report(LangText(StringId::CannotReplaceFile), target, EEXIST);
    return false;
}

bool DeleteFileQuietly(const QString& path) {
    return ::unlink(Native(path).constData()) == 0;
}

QString NewTemporaryPath(const QString& dir) {
    return NewTemporaryPath(dir, *QRandomGenerator::system());
}

QString NewTemporaryPath(const QString& dir, QRandomGenerator& random) {
    // Anything already under the name, a planted link or folder included, is skipped: the
    // file is then created exclusively and never through a link.
    for (;;) {
        const quint32 number = random.bounded(1000000u);
        const QString path =
            dir + QStringLiteral("Qvx") +
            QString::number(number, 16).toUpper().rightJustified(6, QLatin1Char('0')) +
            QStringLiteral(".tmp");
        struct stat info {};
        if (::lstat(Native(path).constData(), &info) != 0)
            return path;
    }
}

namespace {
// The process's umask, read without setting it: umask(2) only reads by writing, which would
// briefly change it for any other thread creating a file.
mode_t CurrentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask & 0777);
            }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}
} // namespace

void GiveNewFileMode(const QString& path) {
    const TScopedFd fd(
        ::open(Native(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (fd.IsValid() && ::fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode))
        ::fchmod(fd.Get(), 0666 & ~CurrentUmask());
}

qint64 FileSizeOf(const QString& path) {
    struct stat info {};
    if (::stat(Native(path).constData(), &info) != 0 || S_ISDIR(info.st_mode))
        return 0;
    return info.st_size;
}

QString NearestExistingPath(const QString& path) {
    QString existing = path;
    while (!existing.isEmpty()) {
        struct stat info {};
        if (::stat(Native(existing).constData(), &info) == 0)
            break;
        if (existing == QLatin1String("/"))
            return {};
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'), existing.size() - 2);
        existing = slash < 0 ? QString() : existing.left(slash + 1);
    }
    return existing;
}

QString VolumeRootOf(const QString& path) {
    const QString existing = NearestExistingPath(path);
    if (existing.isEmpty())
        return {};
    const QStorageInfo storage(existing);
    if (!storage.isValid())
        return {};
    return WithTrailingSlash(storage.rootPath());
}

bool IsMountPoint(const QString& dir) {
    QString path = dir;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    struct stat info {};
    if (::stat(Native(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    const QStorageInfo storage(path);
    return storage.isValid() && storage.rootPath() == path;
}

bool VolumeFreeBytes(const QString& path, qint64& freeBytes, TFileError& error) {
    struct statvfs info {};
    if (path.isEmpty() || ::statvfs(Native(path).constData(), &info) != 0) {
        error = TFileError::System(path.isEmpty() ? ENOENT : errno);
        return false;
    }
    freeBytes = static_cast<qint64>(info.f_bfree) * static_cast<qint64>(info.f_frsize);
    return true;
}

bool FlushToMedium(const QString& path, TFileError& error) {
    for (const QString& entry : {path, FolderOf(path)}) {
        // Read-only is enough for fsync; non-blocking, so that nothing swapped in can hang it.
        const TScopedFd fd(
            ::open(Native(entry).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.IsValid() || ::fsync(fd.Get()) != 0) {
            error = TFileError::OnFile(LangText(StringId::CannotWriteFile), path, errno);
            return false;
        }
    }
    return true;
}

bool IdentityOf(const QString& path, bool followLinks, TFileIdentity& identity) {
    struct stat info {};
    const QByteArray native = Native(path);
    if ((followLinks ? ::stat(native.constData(), &info) : ::lstat(native.constData(), &info)) != 0)
        return false;
    identity = {static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
    return true;
}

bool RenameInPlace(const QString& source, const QString& target, const TReplaceConsent& consent,
                   bool& occupied, TFileError& error) {
    occupied = false;
    const QByteArray from = Native(source), to = Native(target);
    const auto outcome = [](int result) { return result == 0 ? 0 : errno; };
    int code = outcome(
        ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE));
    // A filesystem without the no-replace rename is looked at first, with a small race.
    if (code == EINVAL || code == ENOSYS)
        code = EntryExistsAt(target) ? EEXIST : outcome(::rename(from.constData(), to.constData()));
    if (code == EEXIST && EntryExistsAt(target)) {
        TFileIdentity present;
        if (!consent.given || !IdentityOf(target, false, present) || present != consent.file) {
            occupied = true;
            return false;
        }
        code = outcome(::rename(from.constData(), to.constData()));
    }
    if (code == 0)
        return true;
    error = TFileError::System(code);
    return false;
}

bool MakeDirectoryPath(const QString& dir, TFileError& error) {
    const QByteArray native = Native(dir);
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
        if (::mkdir(prefix.constData(), 0777) != 0 && errno != EEXIST) {
            error = TFileError::System(errno);
            return false;
        }
    }
    return true;
}
