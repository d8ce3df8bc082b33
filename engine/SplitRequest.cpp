/*
 * Turns what a front end asks for into a checked split or join. Destination and new-folder names
 * come from the source path. CheckSplitStart settles the piece count and size from the file's
 * current size, and hands the first problem SplitStartProblem finds to ShowSplitStartProblem,
 * which words it for the user. RunSplit should follow only a true result, because a request by
 * count gets its piece size written back during the check.
 */
#include "engine/SplitRequest.h"

#include "base/files/FileError.h"
#include "base/files/FilePaths.h"
#include "base/port/MessageFlags.h"
#include "base/port/UserPort.h"
#include "base/text/ByteSizeText.h"
#include "base/text/RemoveChars.h"
#include "engine/copy/FileHelpers.h"
#include "engine/join/JoinFiles.h"
#include "engine/set/PieceSet.h"
#include "engine/split/SplitFile.h"
#include "i18n/Language.h"

#include <cerrno>

QString NewDirectoryName(const QString& sourcePath) {
    if (sourcePath.isEmpty())
        return {};
    // Every dot goes, not only the extension's: "my.data.bin" becomes "mydatabin/".
    return RemoveChars(FileNameOf(sourcePath), QStringLiteral(".")) + QLatin1Char('/');
}

QString OperationDestination(bool split, const QString& sourcePath, const QString& chosenDir,
                             bool newDir, bool toA, const QString& driveA) {
    // Drive A: only matters for a split; a join to drive A still writes to the chosen folder. With
    // nothing chosen, a split with newDir gets the source's folder followed by NewDirectoryName.
    QString destination = split && toA ? driveA : chosenDir;
    if (destination.isEmpty())
        destination = FolderOf(sourcePath);
    if (split && newDir)
        destination += NewDirectoryName(sourcePath);
    return destination;
}

TSplitStartProblem SplitStartProblem(qint64 pieceCount, qint64 pieceSize, bool toA,
                                     const QString& driveA) {
    // The count is tested first, so an over-limit count is reported even when the size is unusable
    // too.
    if (pieceCount > MaxPieceCount)
        return TSplitStartProblem::TooManyPieces;
    // A positive count that arrives with no usable size gets the count-specific message; otherwise
    // the size itself is missing.
    if (pieceSize < 1)
        return pieceCount > 0 ? TSplitStartProblem::NoSizeForCount
                              : TSplitStartProblem::NoPieceSize;
    // Drive A: is a mount point; without a medium in, its empty folder is no disk to fill.
    if (toA && !IsMountPoint(driveA))
        return TSplitStartProblem::NoMediumInDriveA;
    return TSplitStartProblem::None;
}

QString TooManyPiecesText(qint64 fileSize) {
    // Rounds up. With a limit of 999, a 1000-byte file gives 1000 / 999 = 1, plus 1 for the
    // remainder, so at least 2 bytes a piece.
    const qint64 smallest = fileSize / MaxPieceCount + (fileSize % MaxPieceCount != 0);
    return LangText(StringId::TooManyPieces) + QLatin1Char(' ') +
           LangFormat(StringId::AtLeastPerPiece, ByteSizeAtLeast(smallest));
}

bool ShowSplitStartProblem(TUserPort& port, TSplitStartProblem problem,
                           const TSplitRequest& request) {
    switch (problem) {
    case TSplitStartProblem::None:
        return true;
    case TSplitStartProblem::TooManyPieces: {
        // A size that gives too many pieces is answered with the size that fits; a count asked
        // for has no size to mend.
        const qint64 fileSize = FileSizeOf(request.sourcePath);
        // For a file of at most MaxPieceCount bytes the suggested size would be a single byte,
        // which is no advice, so the plain text is shown.
        port.MsgBox(request.pieceCount > 0 || fileSize <= MaxPieceCount
                        ? LangText(StringId::TooManyPieces)
                        : TooManyPiecesText(fileSize),
                    PlainText(StringId::Split), MsgFlags::WarningOk);
        return false;
    }
    case TSplitStartProblem::NoPieceSize:
        port.MsgBox(LangText(StringId::MinimumOneByte), PlainText(StringId::Split),
                    MsgFlags::WarningOk);
        return false;
    case TSplitStartProblem::NoSizeForCount:
        port.MsgBox(QStringLiteral("A file of %1 bytes cannot be cut into %2 pieces of one size.")
                        .arg(FileSizeOf(request.sourcePath))
                        .arg(request.pieceCount),
                    PlainText(StringId::Split), MsgFlags::WarningOk);
        return false;
    case TSplitStartProblem::NoMediumInDriveA:
        port.MsgBox(SystemErrorText(ENOMEDIUM), ErrorCaption(), MsgFlags::ErrorOk);
        return false;
    }
    return false;
}

bool CheckSplitStart(TUserPort& port, TSplitRequest& request) {
    const qint64 fileSize = FileSizeOf(request.sourcePath);
    // The count from the current size covers requests by size. A request by count replaces it and
    // stores the derived size in request, which RunSplit later uses.
    qint64 pieceCount = PieceCountFor(fileSize, request.pieceSize);
    if (request.pieceCount > 0) {
        pieceCount = request.pieceCount;
        request.pieceSize = PieceSizeForCount(fileSize, pieceCount);
    }
    return ShowSplitStartProblem(
        port, SplitStartProblem(pieceCount, request.pieceSize, request.toA, request.options.driveA),
        request);
}

TOutcome RunSplit(TUserPort& port, const TSplitRequest& request) {
    return SplitFile(port, request);
}

TOutcome RunJoin(TUserPort& port, const TJoinRequest& request) {
    // A folder typed on the command line may not exist yet; a picked one always does. When it
    // cannot be made, creating the joined file reports why.
    TFileError ignored;
    // A join into an already open descriptor has no folder to make. Errors from making the folder
    // are dropped here.
    if (request.outputFd < 0)
        MakeDirectoryPath(request.destinationDir, ignored);
    return JoinFiles(port, request);
}
