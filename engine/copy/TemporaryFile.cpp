/*
 * Builds a file under a temporary name and then puts it at its target. Create opens a fresh,
 * exclusive, private file through OpenWorkFile. MoveTo, MoveOnceTo and RenameTo place it, and each
 * ends in Placed. owned_ is true only between a successful Create and Placed, so Discard and the
 * destructor delete only a file this object still holds. placedInto_ remembers where the last file
 * went, so FolderStillThere can stop later moves into a folder that has vanished.
 */
#include "engine/copy/TemporaryFile.h"

#include "base/files/FileError.h"
#include "base/files/FilePaths.h"
#include "base/port/MessageFlags.h"
#include "base/port/UserPort.h"
#include "base/process/ProcessValues.h"
#include "engine/OperationMessages.h"
#include "engine/copy/FileHelpers.h"
#include "i18n/Language.h"

#include <QFileInfo>
#include <cerrno>

// An empty stored path, or one that is not a folder, falls back to TempDir.
QString WorkingDirectory(const QString& storedPath) {
    if (!storedPath.isEmpty() && QFileInfo(storedPath).isDir())
        return WithTrailingSlash(storedPath);
    return TempDir();
}

namespace {
TOutcome CopyStep(TUserPort& port, const QString& temporary, const QString& target,
                  const QString& driveA, const TReplaceConsent* agreed) {
    // A move that failed has said why; Cancel to the question that comes back ends the
    // operation as that failure.
    bool failed = false;
    for (;;) {
        // The drive is checked on every pass, so a Retry after the medium was removed finds it
        // again.
        if (const TOutcome medium = MediumInDriveA(port, target, driveA); medium != TOutcome::Done)
            return medium;
        bool aborted = false;
        if (ShellFileOperation(port, temporary, target, TShellOperation::Move, aborted, &failed,
                               agreed))
            return TOutcome::Done;
        // The earlier agreement served one try; after a failure the user decides again.
        agreed = nullptr;
        // If the user cancels before any failure, the cancel message is shown. If the user cancels
        // after a failed move, the result is Failed, because that move has already reported why.
        if (aborted)
            return failed ? TOutcome::Failed : ShowCanceledByUser(port);
        // A failure while something sits at the target leads to another pass, where the move asks
        // the replace question again. Otherwise the user gets Retry or Cancel.
        if (EntryExistsAt(target))
            continue;
        if (port.MsgBox(LangFormat(StringId::FileNotCopied, target), ErrorCaption(),
                        MsgFlags::ErrorRetryCancel, TAsk::RetryOrCancel) != MsgAnswer::Retry)
            return TOutcome::Failed;
    }
}
} // namespace

TTemporaryFile::~TTemporaryFile() {
    file.Close();
    Discard();
}

TOutcome TTemporaryFile::Create(TUserPort& port, qint64 requiredBytes, TWorkFile* into) {
    // Any earlier file this object still owns is deleted before a new name is drawn.
    Discard();
    // A name used once is not used again: whoever watched it learns nothing of the next file.
    path_ = NewTemporaryPath(folder_);
    const TOutcome created =
        OpenWorkFile(port, into ? *into : file, path_, TWorkFileMode::Private, requiredBytes);
    owned_ = created == TOutcome::Done;
    return created;
}

TOutcome TTemporaryFile::CreateClosed(TUserPort& port) {
    const TOutcome created = Create(port, 0);
    file.Close();
    return created;
}

TOutcome TTemporaryFile::Placed(const QString& target) {
    // Cleared first, so Discard never deletes the file that now bears the target's name.
    owned_ = false;
    placedInto_ = FolderOf(target);
    // This undoes the 0600 mode the private file was created with.
    GiveNewFileMode(target);
    return TOutcome::Done;
}

TOutcome TTemporaryFile::FolderStillThere(TUserPort& port, const QString& target) const {
    // The check applies only to a target in the folder of an earlier placement. The first file's
    // move may create that folder, but if it disappears later, the user is asked Retry or Cancel
    // until it is back.
    while (!placedInto_.isEmpty() && FolderOf(target) == placedInto_ &&
           !QFileInfo(placedInto_).isDir())
        if (port.MsgBox(ErrorTextOr(ENOENT, StringId::ErrorOccurred), ErrorCaption(),
                        MsgFlags::ErrorRetryCancel, TAsk::RetryOrCancel) != MsgAnswer::Retry)
            return TOutcome::Failed;
    return TOutcome::Done;
}

TOutcome TTemporaryFile::MoveTo(TUserPort& port, const QString& target,
                                const TReplaceConsent* agreed) {
    TOutcome step = FolderStillThere(port, target);
    if (step == TOutcome::Done)
        step = CopyStep(port, path_, target, driveA_, agreed);
    return step == TOutcome::Done ? Placed(target) : step;
}

TOutcome TTemporaryFile::MoveOnceTo(TUserPort& port, const QString& target) {
    TOutcome step = FolderStillThere(port, target);
    if (step == TOutcome::Done)
        step = MediumInDriveA(port, target, driveA_);
    if (step != TOutcome::Done)
        return step;
    bool aborted = false;
    if (!ShellFileOperation(port, path_, target, TShellOperation::Move, aborted))
        return aborted ? ShowCanceledByUser(port) : TOutcome::Failed;
    return Placed(target);
}

TOutcome TTemporaryFile::RenameTo(TUserPort& port, const QString& target,
                                  TReplaceConsent& consent) {
    for (;;) {
        bool occupied = false;
        TFileError error;
        if (RenameInPlace(path_, target, consent, occupied, error))
            return Placed(target);
        if (occupied) {
            // On Yes and delete confirmation, AskToReplaceExisting stores the identity of the file
            // present in consent, so the next rename may replace exactly that file. A different
            // file appearing there brings the question back.
            if (const TOutcome asked =
                    AskToReplaceExisting(port, target, FileNameOf(target), consent);
                asked != TOutcome::Done)
                return asked;
        } else if (port.MsgBox(ErrorTextOr(error.code, StringId::ErrorOccurred), ErrorCaption(),
                               MsgFlags::ErrorRetryCancel,
                               TAsk::RetryOrCancel) != MsgAnswer::Retry) {
            return TOutcome::Failed;
        }
    }
}

void TTemporaryFile::Discard() {
    // Only a file still owned is deleted, so a name already freed by a move is left alone.
    if (owned_)
        DeleteFileQuietly(path_);
    owned_ = false;
}
