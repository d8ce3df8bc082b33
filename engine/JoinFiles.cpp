#include "engine/JoinFiles.h"

#include "engine/SplitSteps.h"
#include "engine/WorkFile.h"

void JoinFiles(TUserPort& port, const QString& descriptorPath, const QString& destinationDir) {
    PieceSetDescriptor set;
    if (!ReadJoinDescriptor(port, descriptorPath, set))
        return;
    const bool compare = set.Checksum != 0;
    std::uint32_t crc = 0xFFFFFFFFu;
    QString outputPath = destinationDir + set.SourceName;
    TWorkFile output;
    if (!OpenWorkFile(port, output, outputPath, TWorkFileMode::New, 0))
        return;
    if (!AppendPieces(port, output, descriptorPath, set, compare, crc))
        return;
    if (compare && !ChecksumAccepted(port, set, crc))
        return;
    ShowExecuted(port, 122);
}
