#include "engine/SplitFile.h"

#include "base/MessageFlags.h"
#include "base/TUserPort.h"
#include "engine/BatchFile.h"
#include "engine/BlockCopy.h"
#include "engine/Descriptor.h"
#include "engine/FileHelpers.h"
#include "engine/SplitSteps.h"
#include "engine/WorkFile.h"

namespace {
// Creates the destination with every missing folder, asking Retry or Cancel on failure.
bool EnsureDirectory(TUserPort& port, const QString& dir) {
    for (;;) {
        const int error = MakeDirectoryPath(dir);
        if (error == 0)
            return true;
        if (port.MsgBox(ErrorTextOr(error, 171), dir, MsgFlags::QuestionRetryCancel) !=
            MsgAnswer::Retry) {
            ShowCanceledByUser(port);
            return false;
        }
    }
}
} // namespace

void SplitFile(TUserPort& port, const QString& sourcePath, const QString& destinationDir,
               bool checksum, qint64 pieceSize, bool batch) {
    TWorkFile source;
    TSplitStart start;
    if (!BeginSplit(port, source, sourcePath, pieceSize, batch, start))
        return;
    const PieceSetDescriptor& set = start.set;
    if (!EnsureDirectory(port, destinationDir))
        return;
    qint32 pieces = 0;
    std::uint32_t crc = 0xFFFFFFFFu;
    const bool split = CopyPieces(
        port, source, pieceSize, checksum, pieces, crc,
        [&](qint32 n, TWorkFile& piece) {
            QString path = destinationDir + set.BaseName + PieceExtension(n, set.FillChar);
            return OpenWorkFile(port, piece, path, TWorkFileMode::New, pieceSize);
        },
        [](qint32) { return true; });
    if (!split)
        return;
    const std::uint32_t finalChecksum = checksum ? crc ^ 0xFFFFFFFFu : 0;

    const QString descriptorPath = destinationDir + set.BaseName + DescriptorExtension;
    if (!AskToRemoveExisting(port, descriptorPath, set.BaseName + DescriptorExtension))
        return;
    WriteDescriptor(set.BaseName, start.sourceName, pieces, finalChecksum, set.FillChar,
                    descriptorPath);
    if (batch) {
        const QString batchName = set.BaseName + QStringLiteral(".bat");
        if (!AskToRemoveExisting(port, destinationDir + batchName, batchName,
                                 QStringLiteral("\n\r")))
            return;
        WriteBatchFile(set.BaseName, start.sourceName, pieces, set.FillChar,
                       destinationDir + batchName);
    }
    ShowExecuted(port, 121);
}
