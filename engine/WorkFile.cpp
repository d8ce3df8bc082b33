/*
 * Opens, measures and positions the files an operation reads or writes. OpenWorkFile drives the
 * dialogue: for an existing file it lets the user pick another until one exists. For a new one it
 * clears any entry at the path with AskToRemoveExisting and checks free space. OpenLocked then
 * opens and locks the descriptor, which the TWorkFile adopts. System failures arrive as EAppError
 * carrying errno and become a Retry or Cancel question.
 */
#include "engine/WorkFile.h"

#include "base/AppError.h"
#include "base/FilePaths.h"
#include "base/MessageFlags.h"
#include "base/TUserPort.h"
#include "engine/FileHelpers.h"
#include "engine/OperationMessages.h"
#include "i18n/Language.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

qint64 TWorkFile::Size() const {
    struct stat info {};
    if (::fstat(Fd(), &info) != 0)
        throw EAppError(SystemErrorText(errno), errno);
    return info.st_size;
}

qint64 TWorkFile::Position() const {
    const off_t position = ::lseek(Fd(), 0, SEEK_CUR);
    if (position < 0)
        throw EAppError(SystemErrorText(errno), errno);
    return position;
}

void TWorkFile::Seek(qint64 position) {
    if (::lseek(Fd(), position, SEEK_SET) < 0)
        throw EAppError(SystemErrorText(errno), errno);
}

bool AskToRemoveExisting(TUserPort& port, const QString& path, const QString& caption,
                         const QString& separator) {
    // Yes deletes and the loop checks again, so a delete that failed brings the question back. An
    // answer other than Yes or No cancels with a message.
    while (EntryExistsAt(path)) {
        const int answer = port.MsgBox(LangFormat(StringId::FileExistsAlready, path) + separator +
                                           LangText(StringId::DeleteThisFile),
                                       caption, MsgFlags::WarningYesNoCancel, TAsk::RemoveExisting);
        if (answer == MsgAnswer::Yes) {
            bool aborted = false;
            ShellFileOperation(port, path, QString(), TShellOperation::Delete, aborted);
        } else if (answer != MsgAnswer::No) {
            ShowCanceledByUser(port);
            return false;
        }
    }
    return true;
}

namespace {
QString ExtensionOf(const QString& path) {
    const QString name = FileNameOf(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Searches the name, not the path, so dots in folder names are ignored: "archive.tar.gz" gives
    // ".gz" and "README" gives an empty string.
    return dot < 0 ? QString() : name.mid(dot);
}

// Opens and locks; raises EAppError with errno when the system refuses.
TScopedFd OpenLocked(const QString& path, TWorkFileMode mode) {
    const QByteArray native = path.toUtf8();
    // Non-blocking, so that a pipe swapped in after the existence test cannot hang the open.
    TScopedFd fd(mode == TWorkFileMode::Existing
                     ? ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                     : ::open(native.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.IsValid()) {
        // Saved before SystemErrorText runs, since that call may change errno.
        const int error = errno;
        throw EAppError(SystemErrorText(error), error);
    }
    struct stat info {};
    // Only regular files are accepted as sources; a directory, device or pipe is refused with
    // ENXIO.
    if (mode == TWorkFileMode::Existing &&
        (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)))
        throw EAppError(SystemErrorText(ENXIO), ENXIO);
    // Non-blocking, so a file another process has locked fails at once instead of waiting.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        throw EAppError(SystemErrorText(error), error);
    }
    return fd;
}
} // namespace

bool OpenWorkFile(TUserPort& port, TWorkFile& file, QString& path, TWorkFileMode mode,
                  qint64 requiredBytes) {
    for (;;) {
        try {
            if (mode == TWorkFileMode::Existing) {
                // ChooseFile writes the picked path into path, so the caller's path follows the
                // user's choice. The loop repeats until the chosen file exists.
                while (!FileExistsAt(path)) {
                    const QString extension = ExtensionOf(path);
                    if (!port.ChooseFile(path, LangText(StringId::ChooseFile), extension,
                                         QLatin1Char('*') + extension, extension)) {
                        ShowCanceledByUser(port);
                        return false;
                    }
                }
                file.Adopt(OpenLocked(path, mode));
                return true;
            }
            if (!AskToRemoveExisting(port, path, FileNameOf(path)))
                return false;
            if (requiredBytes > 0) {
                const QString root = VolumeRootOf(path);
                // Cleared so that a failure that sets no errno falls back to the generic error
                // text.
                errno = 0;
                const qint64 free = VolumeFreeBytes(root);
                if (free < 0) {
                    port.MsgBox(ErrorTextOr(errno, StringId::ErrorOccurred), ErrorCaption(),
                                MsgFlags::ErrorOk);
                    return false;
                }
                if (free < requiredBytes) {
                    const QString text = LangText(StringId::TooFewFreeSpace) +
                                         QStringLiteral("\r\n\r\n") + QString::number(free) +
                                         QStringLiteral(" Bytes Free.");
                    if (port.MsgBox(text, root, MsgFlags::ErrorRetryCancel, TAsk::RetryOrCancel) ==
                        MsgAnswer::Retry)
                        continue;
                    return false;
                }
            }
            file.Adopt(OpenLocked(path, mode));
            return true;
        } catch (const EAppError& error) {
            // The EAppError comes from OpenLocked; Retry tries again from the start.
            if (port.MsgBox(ErrorTextOr(error.ErrorCode(), StringId::CanceledByUser),
                            ErrorCaption(), MsgFlags::ErrorRetryCancel,
                            TAsk::RetryOrCancel) != MsgAnswer::Retry)
                return false;
        }
    }
}
