#include "engine/copy/WorkFile.h"

#include "base/files/FileError.h"
#include "base/files/FilePaths.h"
#include "base/files/FolderBounds.h"
#include "base/port/MessageFlags.h"
#include "base/port/UserPort.h"
#include "engine/OperationMessages.h"
#include "engine/copy/FileHelpers.h"
#include "i18n/Language.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

bool TWorkFile::Size(qint64& size, TFileError& error) const {
    struct stat info {};
    if (::fstat(Fd(), &info) != 0) {
        error = TFileError::System(errno);
        return false;
    }
    size = info.st_size;
    return true;
}

bool TWorkFile::Position(qint64& position, TFileError& error) const {
    const off_t offset = ::lseek(Fd(), 0, SEEK_CUR);
    if (offset < 0) {
        error = TFileError::System(errno);
        return false;
    }
    position = offset;
    return true;
}

bool TWorkFile::Seek(qint64 position, TFileError& error) {
    if (::lseek(Fd(), position, SEEK_SET) < 0) {
        error = TFileError::System(errno);
        return false;
    }
    return true;
}

namespace {
int AskAboutExisting(TUserPort& port, const QString& path, const QString& caption,
                     const QString& separator) {
    return port.MsgBox(LangFormat(StringId::FileExistsAlready, path) + separator +
                           LangText(StringId::DeleteThisFile),
                       caption, MsgFlags::WarningYesNo, TAsk::RemoveExisting);
}
} // namespace

bool OpenStream(TWorkFile& file, int fd, TFileError& error) {
    TScopedFd own(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!own.IsValid()) {
        error = TFileError::System(errno);
        return false;
    }
    const QString name = fd == STDIN_FILENO    ? QStringLiteral("standard input")
                         : fd == STDOUT_FILENO ? QStringLiteral("standard output")
                                               : QStringLiteral("file descriptor %1").arg(fd);
    file.Adopt(std::move(own), name);
    return true;
}

TOutcome MediumInDriveA(TUserPort& port, const QString& path, const QString& driveA) {
    while (!driveA.isEmpty() && path.startsWith(driveA) && !IsMountPoint(driveA))
        if (port.MsgBox(ErrorTextOr(ENOMEDIUM, StringId::ErrorOccurred), ErrorCaption(),
                        MsgFlags::ErrorRetryCancel, TAsk::RetryOrCancel) != MsgAnswer::Retry)
            return TOutcome::Failed;
    return TOutcome::Done;
}

TOutcome AskToReplaceExisting(TUserPort& port, const QString& path, const QString& caption,
                              TReplaceConsent& consent) {
    for (;;) {
        TFileIdentity present;
        if (!EntryExistsAt(path) || !IdentityOf(path, false, present) ||
            (consent.given && consent.file == present))
            return TOutcome::Done;
        // No keeps the file, and the operation cannot go on without its place.
        if (AskAboutExisting(port, path, caption, QStringLiteral("\r\n")) != MsgAnswer::Yes)
            return ShowCanceledByUser(port);
        if (port.ConfirmDelete(path) == MsgAnswer::Yes)
            consent = {true, present};
    }
}

TOutcome AskToRemoveExisting(TUserPort& port, const QString& path, const QString& caption,
                             const QString& separator) {
    // A delete that failed has said why; Cancel after it ends the operation as that failure.
    bool deleteFailed = false;
    while (EntryExistsAt(path)) {
        // No keeps the file, and the operation cannot go on without its place.
        if (AskAboutExisting(port, path, caption, separator) != MsgAnswer::Yes)
            return deleteFailed ? TOutcome::Failed : ShowCanceledByUser(port);
        bool aborted = false;
        ShellFileOperation(port, path, QString(), TShellOperation::Delete, aborted, &deleteFailed);
    }
    return TOutcome::Done;
}

namespace {
QString ExtensionOf(const QString& path) {
    const QString name = FileNameOf(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// Locks `fd`, opened by `path` as `mode` says, and takes it into `file`.
bool TakeLocked(TScopedFd fd, const QString& path, TWorkFileMode mode, TWorkFile& file,
                TFileError& error) {
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        error = TFileError::System(errno);
        return false;
    }
    // Looked at once locked (a lock on whatever else was opened does no harm): the size is the
    // one a cooperating writer left, and the identity stays the open file's.
    struct stat info {};
    const bool known = ::fstat(fd.Get(), &info) == 0;
    if (mode == TWorkFileMode::Existing && (!known || !S_ISREG(info.st_mode))) {
        error = TFileError::System(ENXIO);
        return false;
    }
    file.Adopt(std::move(fd), path);
    if (known)
        file.SetLocked({true, quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size)});
    return true;
}

// Opens and locks `path` into `file`.
bool OpenLocked(const QString& path, TWorkFileMode mode, TWorkFile& file, TFileError& error) {
    const QByteArray native = path.toUtf8();
    // Non-blocking, so that a pipe swapped in after the existence test cannot hang the open. A
    // temporary file sits in a folder others share while it holds the user's data: only its
    // owner may read it. A new file is readable through its descriptor too, so that the hashes
    // of a stream's bytes can be read back from the piece they were written to.
    TScopedFd fd(mode == TWorkFileMode::Existing
                     ? ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                     : ::open(native.constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              mode == TWorkFileMode::Private ? 0600 : 0666));
    if (!fd.IsValid()) {
        error = TFileError::System(errno);
        return false;
    }
    return TakeLocked(std::move(fd), path, mode, file, error);
}

enum class TFreeSpace { Enough, AskAgain, Stop };

// Whether the filesystem that will hold `path` has `requiredBytes` free. When it has not, the
// user may make room and try again (Retry) or stop.
TFreeSpace CheckFreeSpace(TUserPort& port, const QString& path, qint64 requiredBytes) {
    qint64 free = 0;
    if (TFileError error; !VolumeFreeBytes(NearestExistingPath(path), free, error)) {
        port.MsgBox(ErrorTextOr(error.code, StringId::ErrorOccurred), ErrorCaption(),
                    MsgFlags::ErrorOk);
        return TFreeSpace::Stop;
    }
    if (free >= requiredBytes)
        return TFreeSpace::Enough;
    // The mount table is read only for the caption: a split read it for every piece.
    const QString root = VolumeRootOf(path);
    const QString text = LangText(StringId::TooFewFreeSpace) + QStringLiteral("\r\n\r\n") +
                         QString::number(free) + QStringLiteral(" Bytes Free.");
    if (port.MsgBox(text, root, MsgFlags::ErrorRetryCancel, TAsk::RetryOrCancel) ==
        MsgAnswer::Retry)
        return TFreeSpace::AskAgain;
    return TFreeSpace::Stop;
}
} // namespace

TOutcome OpenWorkFile(TUserPort& port, TWorkFile& file, QString& path, TWorkFileMode mode,
                      qint64 requiredBytes, const QString& driveA) {
    // A file to read that is there opens at the first try, without a look beforehand (one
    // system call a piece). Anything else goes the whole way below, as it went before.
    if (TFileError error; mode == TWorkFileMode::Existing && OpenLocked(path, mode, file, error))
        return TOutcome::Done;
    for (;;) {
        if (mode == TWorkFileMode::Existing) {
            while (!FileExistsAt(path)) {
                if (!port.CanChooseFiles())
                    return ShowFailure(
                        port,
                        TFileError::OnFile(LangText(StringId::CannotOpenFile), path, ENOENT).text);
                const QString extension = ExtensionOf(path);
                if (!port.ChooseFile(path, LangText(StringId::ChooseFile), extension,
                                     QLatin1Char('*') + extension, extension))
                    return ShowCanceledByUser(port);
            }
        } else {
            // Looked for on every pass, so that a Retry after the disk was taken out finds it.
            if (const TOutcome medium = MediumInDriveA(port, path, driveA);
                medium != TOutcome::Done)
                return medium;
            if (mode == TWorkFileMode::New) {
                if (const TOutcome clear = AskToRemoveExisting(port, path, FileNameOf(path));
                    clear != TOutcome::Done)
                    return clear;
            }
            if (requiredBytes > 0) {
                const TFreeSpace room = CheckFreeSpace(port, path, requiredBytes);
                if (room == TFreeSpace::AskAgain)
                    continue;
                if (room == TFreeSpace::Stop)
                    return TOutcome::Failed;
            }
        }
        TFileError error;
        if (OpenLocked(path, mode, file, error))
            return TOutcome::Done;
        // Someone took the temporary name (perhaps to stop us): another one serves as well.
        if (mode == TWorkFileMode::Private && error.code == EEXIST) {
            path = NewTemporaryPath(FolderOf(path));
            continue;
        }
        if (port.MsgBox(ErrorTextOr(error.code, StringId::ErrorOccurred), ErrorCaption(),
                        MsgFlags::ErrorRetryCancel, TAsk::RetryOrCancel) != MsgAnswer::Retry)
            return TOutcome::Failed;
    }
}

bool OpenWorkFileBeneath(const TFolderBounds& folder, const QString& path, TWorkFile& file) {
    TScopedFd fd(folder.OpenBeneath(path, O_RDONLY | O_NONBLOCK));
    TFileError error;
    return fd.IsValid() && TakeLocked(std::move(fd), path, TWorkFileMode::Existing, file, error);
}
