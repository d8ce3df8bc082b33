/*
 * Splits one file into a numbered set. After the split is prepared, the destination is made and an
 * old descriptor removed. The pieces are then cut with a running CRC, each passed through
 * FlushOnDriveA. Finally the descriptor and, when asked, a batch file are written and flushed. The
 * descriptor follows every piece, so it records the real piece count and checksum.
 */
#include "engine/SplitFile.h"

#include "base/FileError.h"
#include "base/MessageFlags.h"
#include "base/TUserPort.h"
#include "engine/BatchFile.h"
#include "engine/BlockCopy.h"
#include "engine/Crc32.h"
#include "engine/FileHelpers.h"
#include "engine/OperationMessages.h"
#include "engine/SplitSteps.h"
#include "engine/WorkFile.h"

namespace {
// Creates the destination with every missing folder, asking Retry or Cancel on failure.
bool EnsureDirectory(TUserPort& port, const QString& dir) {
    // Loops until the folders are made or the user answers anything but Retry. With no error code
    // the message falls back to the cancel text, and the caption is the folder.
    for (;;) {
        TFileError error;
        if (MakeDirectoryPath(dir, error))
            return true;
        if (port.MsgBox(ErrorTextOr(error.code, StringId::CanceledByUser), dir,
                        MsgFlags::QuestionRetryCancel, TAsk::RetryOrCancel) != MsgAnswer::Retry) {
            ShowCanceledByUser(port);
            return false;
        }
    }
}
} // namespace

TOutcome SplitFile(TUserPort& port, const QString& sourcePath, const QString& destinationDir,
                   bool checksum, qint64 pieceSize, bool batch) {
    const TOutcomeScope scope;
    TWorkFile source;
    TSplitStart start;
    if (!BeginSplit(port, source, sourcePath, pieceSize, batch, start))
        return scope.Stopped();
    const PieceSetDescriptor& set = start.set;
    if (!EnsureDirectory(port, destinationDir) || !RemoveOldDescriptor(port, destinationDir, set))
        return scope.Stopped();
    qint32 pieces = 0;
    std::uint32_t crc = Crc32Preset;
    // Piece n's path is the base name plus its numbered extension, built with the set's fill
    // character.
    const auto piecePath = [&](qint32 n) {
        return destinationDir + set.BaseName + PieceExtension(n, set.FillChar);
    };
    const bool split = CopyPieces(
        port, source, pieceSize, checksum, pieces, crc,
        [&](qint32 n, TWorkFile& piece) {
            QString path = piecePath(n);
            return OpenWorkFile(port, piece, path, TWorkFileMode::New, pieceSize);
        },
        [&](qint32 n) { return FlushOnDriveA(port, destinationDir, piecePath(n)); });
    if (!split)
        return scope.Stopped();
    const std::uint32_t finalChecksum = checksum ? Crc32Final(crc) : 0;

    const QString descriptorPath = destinationDir + set.BaseName + DescriptorExtension;
    // An existing descriptor is asked about only now, after every piece is in place.
    if (!AskToRemoveExisting(port, descriptorPath, set.BaseName + DescriptorExtension))
        return scope.Stopped();
    WriteSetDescriptor(start, pieces, finalChecksum, descriptorPath);
    if (!FlushOnDriveA(port, destinationDir, descriptorPath))
        return scope.Stopped();
    if (batch) {
        const QString batchName = set.BaseName + QStringLiteral(".bat");
        if (!AskToRemoveExisting(port, destinationDir + batchName, batchName,
                                 QStringLiteral("\n\r")))
            return scope.Stopped();
        WriteBatchFile(set.BaseName, start.sourceName, pieces, set.FillChar,
                       destinationDir + batchName);
        if (!FlushOnDriveA(port, destinationDir, destinationDir + batchName))
            return scope.Stopped();
    }
    ShowExecuted(port, StringId::Split);
    return TOutcome::Done;
}
