#include "engine/TemporaryFile.h"

#include "base/FileError.h"
#include "base/FilePaths.h"
#include "base/MessageFlags.h"
#include "base/TUserPort.h"
#include "engine/FileHelpers.h"
#include "engine/OperationMessages.h"
#include "i18n/Language.h"

namespace {
bool CopyStep(TUserPort& port, const QString& temporary, const QString& target) {
    for (;;) {
        bool aborted = false;
        if (ShellFileOperation(port, temporary, target, TShellOperation::Move, aborted))
            return true;
        if (aborted) {
            ShowCanceledByUser(port);
            return false;
        }
        if (EntryExistsAt(target))
            continue;
        if (port.MsgBox(LangFormat(StringId::FileNotCopied, target), ErrorCaption(),
                        MsgFlags::ErrorRetryCancel, TAsk::RetryOrCancel) != MsgAnswer::Retry)
            return false;
    }
}
} // namespace

TTemporaryFile::~TTemporaryFile() {
    file.Close();
    Discard();
}

bool TTemporaryFile::Create(TUserPort& port, qint64 requiredBytes, TWorkFile* into) {
    QString path = path_;
    owned_ = OpenWorkFile(port, into ? *into : file, path, TWorkFileMode::New, requiredBytes);
    return owned_;
}

bool TTemporaryFile::CreateClosed(TUserPort& port) {
    const bool created = Create(port, 0);
    file.Close();
    return created;
}

bool TTemporaryFile::MoveTo(TUserPort& port, const QString& target) {
    if (!CopyStep(port, path_, target))
        return false;
    owned_ = false;
    return true;
}

bool TTemporaryFile::MoveOnceTo(TUserPort& port, const QString& target) {
    bool aborted = false;
    if (!ShellFileOperation(port, path_, target, TShellOperation::Move, aborted))
        return false;
    owned_ = false;
    return true;
}

bool TTemporaryFile::RenameTo(TUserPort& port, const QString& target, TReplaceConsent& consent) {
    for (;;) {
        bool occupied = false;
        TFileError error;
        if (RenameInPlace(path_, target, consent, occupied, error)) {
            owned_ = false;
            return true;
        }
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
