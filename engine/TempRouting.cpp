/*
 * Runs a split whose every output is first written under a temporary name in the working directory
 * and moved into the destination only when complete. Pieces come first through the CopyPieces
 * callbacks, then the descriptor, then the optional batch file, all through one TTemporaryFile
 * that is recreated for each. Any step that stops ends in scope.Stopped(), and the temporary's
 * destructor deletes whatever file it still owns.
 */
#include "engine/TempRouting.h"

#include "base/FilePaths.h"
#include "base/ProcessValues.h"
#include "base/Settings.h"
#include "engine/BatchFile.h"
#include "engine/Crc32.h"
#include "engine/FileHelpers.h"
#include "engine/JoinFiles.h"
#include "engine/OperationMessages.h"
#include "engine/SplitSteps.h"
#include "engine/TemporaryFile.h"

#include <QFileInfo>

QString WorkingDirectory() {
    const QString stored = ReadStandartTempPathSetting();
    // A stored folder that no longer exists is passed over without a message.
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return WithTrailingSlash(stored);
    return TempDir();
}

TOutcome SplitFileViaTemp(TUserPort& port, const QString& sourcePath, const QString& destinationDir,
                          bool checksum, qint64 pieceSize, bool batch) {
    const TOutcomeScope scope;
    TWorkFile source;
    TSplitStart start;
    if (!BeginSplit(port, source, sourcePath, pieceSize, batch, start))
        return scope.Stopped();
    const PieceSetDescriptor& set = start.set;
    if (!RemoveOldDescriptor(port, destinationDir, set))
        return scope.Stopped();
    TTemporaryFile temporary(WorkingDirectory());
    qint32 pieces = 0;
    std::uint32_t crc = Crc32Preset;
    const bool split = CopyPieces(
        port, source, pieceSize, checksum, pieces, crc,
        [&](qint32, TWorkFile& piece) { return temporary.Create(port, pieceSize, &piece); },
        [&](qint32 n) {
            // A piece gets its final name only here, after it was fully written and closed.
            const QString piece = destinationDir + set.BaseName + PieceExtension(n, set.FillChar);
            return temporary.MoveTo(port, piece) && FlushOnDriveA(port, destinationDir, piece);
        });
    if (!split)
        return scope.Stopped();
    // With checksum off, 0 is stored instead of a folded register.
    const std::uint32_t finalChecksum = checksum ? Crc32Final(crc) : 0;

    if (!temporary.CreateClosed(port))
        return scope.Stopped();
    // The descriptor comes only after every piece is in place, so it never names a piece missing
    // from the destination. A failed write leaves as EAppError.
    WriteSetDescriptor(start, pieces, finalChecksum, temporary.Path());
    const QString descriptor = destinationDir + set.BaseName + DescriptorExtension;
    if (!temporary.MoveTo(port, descriptor) || !FlushOnDriveA(port, destinationDir, descriptor))
        return scope.Stopped();
    if (batch) {
        if (!temporary.CreateClosed(port))
            return scope.Stopped();
        WriteBatchFile(set.BaseName, start.sourceName, pieces, set.FillChar, temporary.Path());
        const QString batchFile = destinationDir + set.BaseName + QStringLiteral(".bat");
        // Moved once, without the repeated replace question that the pieces and descriptor get.
        if (!temporary.MoveOnceTo(port, batchFile) ||
            !FlushOnDriveA(port, destinationDir, batchFile))
            return scope.Stopped();
    }
    ShowExecuted(port, StringId::Split);
    return TOutcome::Done;
}

TOutcome JoinFilesViaTemp(TUserPort& port, const QString& descriptorPath,
                          const QString& destinationDir) {
    return JoinFiles(port, descriptorPath, destinationDir, TJoinRoute::ViaTemp);
}
