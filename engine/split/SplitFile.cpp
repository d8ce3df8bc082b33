#include "engine/split/SplitFile.h"

#include "base/files/FileError.h"
#include "base/files/FilePaths.h"
#include "base/port/MessageFlags.h"
#include "base/port/UserPort.h"
#include "engine/OperationMessages.h"
#include "engine/OperationRequest.h"
#include "engine/copy/BlockCopy.h"
#include "engine/copy/FileHelpers.h"
#include "engine/copy/TemporaryFile.h"
#include "engine/copy/WorkFile.h"
#include "engine/copy/YesToAllPort.h"
#include "engine/recovery/SetRecovery.h"
#include "engine/scripts/BatchFile.h"
#include "engine/set/Descriptor.h"
#include "engine/set/SetLock.h"
#include "engine/split/EarlierSet.h"
#include "engine/split/SplitExtras.h"
#include "i18n/Language.h"

#include <functional>
#include <optional>

namespace {
// One split from its request to "Executed.": each step returns its outcome, and the first that
// is not Done ends the split with it.
class TSplit {
public:
    TSplit(TUserPort& port, const TSplitRequest& request)
        : port_(port), request_(request), dir_(request.destinationDir),
          direct_(request.options.route == TRoute::Direct) {}

    TOutcome Run() {
        using TStep = TOutcome (TSplit::*)();
        for (const TStep step :
             {&TSplit::Begin, &TSplit::MakeDestination, &TSplit::HoldTheSet, &TSplit::ReplaceOldSet,
              &TSplit::CopyPieces, &TSplit::WriteDescriptorFile, &TSplit::WriteBatch,
              &TSplit::WriteExtras})
            if (const TOutcome outcome = (this->*step)(); outcome != TOutcome::Done)
                return outcome;
        ShowExecuted(port_, StringId::Split);
        return TOutcome::Done;
    }

private:
    // Opens the source (the user may pick another file) and works out the names; refuses,
    // before anything is written, names that the descriptor or batch file cannot hold and a
    // source that makes more pieces than a set may have.
    TOutcome Begin() {
        const qint64 pieceSize = request_.pieceSize;
        // The start check refuses this already; pieces of nothing would never end.
        if (pieceSize < 1) {
            port_.MsgBox(LangText(StringId::MinimumOneByte), PlainText(StringId::Split),
                         MsgFlags::WarningOk);
            return TOutcome::Failed;
        }
        sourcePath_ = request_.sourcePath;
        if (const TOutcome opened =
                OpenWorkFile(port_, source_, sourcePath_, TWorkFileMode::Existing);
            opened != TOutcome::Done)
            return opened;
        set_.SourceName = FileNameOf(sourcePath_);
        set_.BaseName = PieceBaseName(sourcePath_);
        set_.FillChar = request_.options.fillChar;
        QString problem = DescriptorNameProblem(set_.SourceName);
        if (problem.isEmpty() && !DescriptorNameProblem(set_.BaseName).isEmpty())
            problem = QStringLiteral("The file name \"%1\" leaves no name for the pieces.")
                          .arg(set_.SourceName);
        if (problem.isEmpty() && request_.batch)
            problem = BatchNameProblem(set_.BaseName, set_.SourceName);
        if (!problem.isEmpty())
            return ShowFailure(port_, problem);
        if (TFileError error; !source_.Size(sourceSize_, error))
            return ShowFailure(port_, error.text);
        // Counted again on the file as it is now: it may have grown since the start check.
        if (PieceCountFor(sourceSize_, pieceSize) > MaxPieceCount) {
            port_.MsgBox(LangText(StringId::TooManyPieces), PlainText(StringId::Split),
                         MsgFlags::WarningOk);
            return TOutcome::Failed;
        }
        run_.pieces = qint32(PieceCountFor(sourceSize_, pieceSize));
        run_.bytesTotal = sourceSize_;
        return TOutcome::Done;
    }

    // The direct route creates the destination with every missing folder, asking Retry or
    // Cancel on failure; the temporary route's moves create it.
    TOutcome MakeDestination() {
        while (direct_) {
            TFileError error;
            if (MakeDirectoryPath(dir_, error))
                break;
            if (port_.MsgBox(ErrorTextOr(error.code, StringId::ErrorOccurred), dir_,
                             MsgFlags::QuestionRetryCancel,
                             TAsk::RetryOrCancel) != MsgAnswer::Retry)
                return TOutcome::Failed;
        }
        return TOutcome::Done;
    }

    TOutcome HoldTheSet() { return HoldSet(port_, lock_, dir_, set_.BaseName); }

    TOutcome ReplaceOldSet() { return ReplaceEarlierSet(port_, dir_, set_, run_.pieces); }

    TOutcome CopyPieces() {
        run_.bufferBytes = request_.options.bufferBytes;
        run_.checksum = request_.checksum;
        // The hash list's digests come from the bytes as they are copied.
        run_.pieceDigests = run_.wholeDigest = request_.hashList;
        qint64 position = 0;
        for (;;) {
            if (const TOutcome same = SourceKeptItsSize(); same != TOutcome::Done)
                return same;
            if (position >= sourceSize_)
                return SettleHashes(port_, run_);
            ++pieces_;
            const QString target = dir_ + set_.BaseName + PieceExtension(pieces_, set_.FillChar);
            TWorkFile piece;
            TOutcome step = TOutcome::Done;
            if (direct_) {
                QString path = target;
                step = OpenWorkFile(port_, piece, path, TWorkFileMode::New, request_.pieceSize,
                                    request_.options.driveA);
            } else {
                step = Temporary().Create(port_, request_.pieceSize, &piece);
            }
            if (step != TOutcome::Done)
                return step;
            run_.piece = pieces_;
            step = BlockCopy(port_, source_, piece, CopyCaption(StringId::Split, pieces_), position,
                             0, request_.pieceSize, run_);
            piece.Close();
            if (step != TOutcome::Done)
                return step;
            if (TFileError error; !source_.Position(position, error))
                return ShowFailure(port_, error.text);
            if (!direct_ && (step = Temporary().MoveTo(port_, target)) != TOutcome::Done)
                return step;
            if ((step = FlushOnDriveA(target)) != TOutcome::Done)
                return step;
            port_.ProcessMessages();
        }
    }

    // A source that grows or shrinks while it is cut would give a set of another file's
    // pieces, or more than a set may have.
    TOutcome SourceKeptItsSize() {
        qint64 size = 0;
        if (TFileError error; !source_.Size(size, error))
            return ShowFailure(port_, error.text);
        if (size != sourceSize_)
            return ShowFailure(port_, LangFormat(StringId::FileSizeChanged, sourcePath_));
        return TOutcome::Done;
    }

    TOutcome WriteDescriptorFile() {
        const quint32 checksum = request_.checksum ? Crc32Final(run_.crc) : 0;
        return PlaceFile(set_.BaseName + DescriptorExtension, QStringLiteral("\r\n"), false,
                         [&](const QString& path, TFileError& error) {
                             return WriteDescriptor(set_.BaseName, set_.SourceName, pieces_,
                                                    checksum, set_.FillChar, path, error);
                         });
    }

    TOutcome WriteBatch() {
        if (!request_.batch)
            return TOutcome::Done;
        return PlaceFile(set_.BaseName + QStringLiteral(".bat"), QStringLiteral("\n\r"), true,
                         [&](const QString& path, TFileError& error) {
                             return WriteBatchFile(set_.BaseName, set_.SourceName, pieces_,
                                                   set_.FillChar, path, error);
                         });
    }

    TOutcome WriteExtras() {
        const QString descriptor = dir_ + set_.BaseName + DescriptorExtension;
        if (request_.hashList || request_.shellScript) {
            const TSplitDigests digests{run_.digests, run_.digest};
            if (const TOutcome written =
                    WriteSplitExtras(port_, descriptor, request_.hashList ? &digests : nullptr,
                                     request_.shellScript);
                written != TOutcome::Done)
                return written;
        }
        // Recovery files need the whole set in one folder; a split onto disks spreads it.
        if (request_.recoveryPercent <= 0 || request_.toA)
            return TOutcome::Done;
        return ProtectSplitSet(port_, descriptor, request_.recoveryPercent);
    }

    // Writes one file of the set under `name`: straight into the destination, or built in the
    // working directory and moved there (`once`: without repeating a failed move).
    TOutcome PlaceFile(const QString& name, const QString& separator, bool once,
                       const std::function<bool(const QString&, TFileError&)>& write) {
        const QString target = dir_ + name;
        TFileError error;
        if (direct_) {
            if (const TOutcome clear = AskToRemoveExisting(port_, target, name, separator);
                clear != TOutcome::Done)
                return clear;
            if (!write(target, error))
                return ShowFailure(port_, error.text);
            return FlushOnDriveA(target);
        }
        TTemporaryFile& temporary = Temporary();
        if (const TOutcome created = temporary.CreateClosed(port_); created != TOutcome::Done)
            return created;
        if (!write(temporary.Path(), error))
            return ShowFailure(port_, error.text);
        const TOutcome moved =
            once ? temporary.MoveOnceTo(port_, target) : temporary.MoveTo(port_, target);
        return moved == TOutcome::Done ? FlushOnDriveA(target) : moved;
    }

    // A split onto drive A: writes each finished file and its folder entry to the disk before
    // anything else happens (before the next disk is asked for, before "Executed."), so that a
    // disk taken out then holds what it was said to hold. Elsewhere the page cache keeps them.
    TOutcome FlushOnDriveA(const QString& path) {
        if (!dir_.startsWith(request_.options.driveA))
            return TOutcome::Done;
        if (TFileError error; !FlushToMedium(path, error))
            return ShowFailure(port_, error.text);
        return TOutcome::Done;
    }

    TTemporaryFile& Temporary() {
        if (!temporary_)
            temporary_.emplace(request_.options.workingDir, request_.options.driveA);
        return *temporary_;
    }

    TUserPort& port_;
    const TSplitRequest& request_;
    const QString dir_;
    const bool direct_;
    QString sourcePath_;
    TWorkFile source_;
    qint64 sourceSize_ = 0;
    PieceSetDescriptor set_;
    TSetLock lock_;
    TCopyRun run_;
    qint32 pieces_ = 0;
    std::optional<TTemporaryFile> temporary_;
};
} // namespace

TOutcome SplitFile(TUserPort& port, const TSplitRequest& request) {
    TYesToAllPort user(port);
    return TSplit(user, request).Run();
}
