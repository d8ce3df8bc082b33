#include "engine/TemporaryFile.h"

#include "base/FileError.h"
#include "base/FilePaths.h"
#include "base/MessageFlags.h"
#include "base/ProcessValues.h"
#include "base/TUserPort.h"
#include "engine/FileHelpers.h"
#include "engine/OperationMessages.h"
#include "i18n/Language.h"

#include <QFileInfo>

QString WorkingDirectory(const QString& storedPath) {
    if (!storedPath.isEmpty() && QFileInfo(storedPath).isDir())
        return WithTrailingSlash(storedPath);
    return TempDir();
}

namespace {
TOutcome CopyStep(TUserPort& port, const QString& temporary, const QString& target) {
    // A move that failed has said why; Cancel to the question that comes back ends the
    // operation as that failure.
    bool failed = false;
    for (;;) {
        bool aborted = false;
        if (ShellFileOperation(port, temporary, target, TShellOperation::Move, aborted, &failed))
            return TOutcome::Done;
        if (aborted)
            return failed ? TOutcome::Failed : ShowCanceledByUser(port);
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
    QString path = path_;
    const TOutcome created =
        OpenWorkFile(port, into ? *into : file, path, TWorkFileMode::New, requiredBytes);
    owned_ = created == TOutcome::Done;
    return created;
}

TOutcome TTemporaryFile::CreateClosed(TUserPort& port) {
    const TOutcome created = Create(port, 0);
    file.Close();
    return created;
}

TOutcome TTemporaryFile::MoveTo(TUserPort& port, const QString& target) {
    const TOutcome moved = CopyStep(port, path_, target);
    if (moved == TOutcome::Done)
        owned_ = false;
    return moved;
}

TOutcome TTemporaryFile::MoveOnceTo(TUserPort& port, const QString& target) {
    bool aborted = false;
    if (!ShellFileOperation(port, path_, target, TShellOperation::Move, aborted))
        return aborted ? ShowCanceledByUser(port) : TOutcome::Failed;
    owned_ = false;
    return TOutcome::Done;
}

TOutcome TTemporaryFile::RenameTo(TUserPort& port, const QString& target,
                                  TReplaceConsent& consent) {
    for (;;) {
        bool occupied = false;
        TFileError error;
        if (RenameInPlace(path_, target, consent, occupied, error)) {
            owned_ = false;
            return TOutcome::Done;
        }
        if (occupied) {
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
    if (owned_)
        DeleteFileQuietly(path_);
    owned_ = false;
}
