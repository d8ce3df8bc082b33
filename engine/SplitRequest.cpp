#include "engine/SplitRequest.h"

#include "base/ByteSizeText.h"
#include "base/FileError.h"
#include "base/FilePaths.h"
#include "base/MessageFlags.h"
#include "base/RemoveChars.h"
#include "base/Settings.h"
#include "base/TUserPort.h"
#include "engine/FileHelpers.h"
#include "engine/JoinFiles.h"
#include "engine/PieceSet.h"
#include "engine/SplitFile.h"
#include "engine/TempRouting.h"
#include "i18n/Language.h"

#include <cerrno>

QString NewDirectoryName(const QString& sourcePath) {
    if (sourcePath.isEmpty())
        return {};
    return RemoveChars(FileNameOf(sourcePath), QStringLiteral(".")) + QLatin1Char('/');
}

QString OperationDestination(bool split, const QString& sourcePath, const QString& chosenDir,
                             bool newDir, bool toA) {
    QString destination = split && toA ? DriveAPath() : chosenDir;
    if (destination.isEmpty())
        destination = FolderOf(sourcePath);
    if (split && newDir)
        destination += NewDirectoryName(sourcePath);
    return destination;
}

TSplitStartProblem SplitStartProblem(qint64 pieceCount, qint64 pieceSize, bool toA) {
    if (pieceCount > MaxPieceCount)
        return TSplitStartProblem::TooManyPieces;
    if (pieceSize < 1)
        return TSplitStartProblem::NoPieceSize;
    // Drive A: is a mount point; without a medium in, its empty folder is no disk to fill.
    if (toA && !IsMountPoint(DriveAPath()))
        return TSplitStartProblem::NoMediumInDriveA;
    return TSplitStartProblem::None;
}

QString TooManyPiecesText(qint64 fileSize) {
    const qint64 smallest = fileSize / MaxPieceCount + (fileSize % MaxPieceCount != 0);
    return LangText(StringId::TooManyPieces) + QLatin1Char(' ') +
           LangFormat(StringId::AtLeastPerPiece, ByteSizeAtLeast(smallest));
}

bool CheckSplitStart(TUserPort& port, qint64 pieceCount, qint64 pieceSize, bool toA,
                     std::optional<qint64> fileSize) {
    switch (SplitStartProblem(pieceCount, pieceSize, toA)) {
    case TSplitStartProblem::None:
        return true;
    case TSplitStartProblem::TooManyPieces:
        port.MsgBox(fileSize ? TooManyPiecesText(*fileSize) : LangText(StringId::TooManyPieces),
                    PlainText(StringId::Split), MsgFlags::WarningOk);
        return false;
    case TSplitStartProblem::NoPieceSize:
        port.MsgBox(LangText(StringId::MinimumOneByte), PlainText(StringId::Split),
                    MsgFlags::WarningOk);
        return false;
    case TSplitStartProblem::NoMediumInDriveA:
        port.MsgBox(SystemErrorText(ENOMEDIUM), ErrorCaption(), MsgFlags::ErrorOk);
        return false;
    }
    return false;
}

TOutcome RunSplit(TUserPort& port, const TSplitRequest& request, bool viaTemp) {
    if (viaTemp)
        return SplitFileViaTemp(port, request.sourcePath, request.destinationDir, request.checksum,
                                request.pieceSize, request.batch);
    return SplitFile(port, request.sourcePath, request.destinationDir, request.checksum,
                     request.pieceSize, request.batch);
}

TOutcome RunJoin(TUserPort& port, const QString& descriptorPath, const QString& destinationDir,
                 bool viaTemp) {
    // A folder typed on the command line may not exist yet; a picked one always does. When it
    // cannot be made, creating the joined file reports why.
    TFileError ignored;
    MakeDirectoryPath(destinationDir, ignored);
    if (viaTemp)
        return JoinFilesViaTemp(port, descriptorPath, destinationDir);
    return JoinFiles(port, descriptorPath, destinationDir);
}
