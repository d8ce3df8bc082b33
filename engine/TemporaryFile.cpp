/*
 * Manages one temporary file at a time for operations that build files away from their
 * destination. Create opens a fresh name, the caller writes and closes the file, and MoveTo,
 * MoveOnceTo or RenameTo puts it in place, after which Placed gives up ownership. Discard, which
 * Create and the destructor also run, deletes only a file still owned. placedInto_ lets later
 * moves notice that the folder of an earlier move has vanished.
 */
#include "engine/TemporaryFile.h"

#include "base/FileError.h"
#include "base/FilePaths.h"
#include "base/MessageFlags.h"
#include "base/TUserPort.h"
#include "engine/FileHelpers.h"
#include "engine/OperationMessages.h"
#include "i18n/Language.h"

#include <QFileInfo>
#include <cerrno>

namespace {
bool CopyStep(TUserPort& port, const QString& temporary, const QString& target) {
    for (;;) {
        if (!MediumInDriveA(port, target))
            return false;
        bool aborted = false;
        if (ShellFileOperation(port, temporary, target, TShellOperation::Move, aborted))
            return true;
        if (aborted) {
            ShowCanceledByUser(port);
            return false;
        }
        // A failed move while something sits at the target goes round again, so the file
        // operation's replace question comes back instead of an error.
        if (EntryExistsAt(target))
            continue;
        if (port.MsgBox(LangFormat(StringId::FileNotCopied, target), ErrorCaption(),
                        MsgFlags::ErrorRetryCancel, TAsk::RetryOrCancel) != MsgAnswer::Retry)
            return false;
    }
}
} // namespace

TTemporaryFile::~TTemporaryFile() {
    // Closed first, so the file is not deleted while still held open.
    file.Close();
    Discard();
}

bool TTemporaryFile::Create(TUserPort& port, qint64 requiredBytes, TWorkFile* into) {
    Discard();
    // A name used once is not used again: whoever watched it learns nothing of the next file.
    path_ = NewTemporaryPath(folder_);
    // owned_ follows the open's result, so a failed create leaves nothing to delete.
    owned_ = OpenWorkFile(port, into ? *into : file, path_, TWorkFileMode::Private, requiredBytes);
    return owned_;
}

bool TTemporaryFile::CreateClosed(TUserPort& port) {
    // A requiredBytes of 0 skips the free-space check in OpenWorkFile.
    const bool created = Create(port, 0);
    file.Close();
    return created;
}

bool TTemporaryFile::Placed(const QString& target) {
    // The temporary name no longer belongs to this object, so Discard and the destructor leave it
    // alone.
    owned_ = false;
    placedInto_ = FolderOf(target);
    GiveNewFileMode(target);
    return true;
}

bool TTemporaryFile::FolderStillThere(TUserPort& port, const QString& target) const {
    // Skipped for the first move, while placedInto_ is empty, and for targets in another folder.
    // Otherwise each Retry tests the folder again.
    while (!placedInto_.isEmpty() && FolderOf(target) == placedInto_ &&
           !QFileInfo(placedInto_).isDir())
        if (port.MsgBox(ErrorTextOr(ENOENT, StringId::CanceledByUser), ErrorCaption(),
                        MsgFlags::ErrorRetryCancel, TAsk::RetryOrCancel) != MsgAnswer::Retry)
            return false;
    return true;
}

bool TTemporaryFile::MoveTo(TUserPort& port, const QString& target) {
    return FolderStillThere(port, target) && CopyStep(port, path_, target) && Placed(target);
}

bool TTemporaryFile::MoveOnceTo(TUserPort& port, const QString& target) {
    bool aborted = false;
    return FolderStillThere(port, target) && MediumInDriveA(port, target) &&
           ShellFileOperation(port, path_, target, TShellOperation::Move, aborted) &&
           Placed(target);
}

bool TTemporaryFile::RenameTo(TUserPort& port, const QString& target, TReplaceConsent& consent) {
    for (;;) {
        bool occupied = false;
        TFileError error;
        if (RenameInPlace(path_, target, consent, occupied, error))
            return Placed(target);
        if (occupied) {
            if (!AskToReplaceExisting(port, target, FileNameOf(target), consent))
                return false;
        } else if (port.MsgBox(ErrorTextOr(error.code, StringId::CanceledByUser), ErrorCaption(),
                               MsgFlags::ErrorRetryCancel,
                               TAsk::RetryOrCancel) != MsgAnswer::Retry) {
            return false;
        }
    }
}

void TTemporaryFile::Discard() {
    if (owned_)
        DeleteFileQuietly(path_);
    owned_ = false;
}
