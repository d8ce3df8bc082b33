#include "engine/JoinFiles.h"

#include "engine/Crc32.h"
#include "engine/JoinSteps.h"
#include "engine/OperationMessages.h"
#include "engine/WorkFile.h"

TOutcome JoinFiles(TUserPort& port, const QString& descriptorPath, const QString& destinationDir) {
    const TOutcomeScope scope;
    TJoinSet set;
    if (!ReadJoinDescriptor(port, descriptorPath, set))
        return scope.Stopped();
    const bool compare = set.checksum.has_value();
    std::uint32_t crc = Crc32Preset;
    QString outputPath = destinationDir + set.outputName;
    TWorkFile output;
    if (!OpenWorkFile(port, output, outputPath, TWorkFileMode::New, 0))
        return scope.Stopped();
    if (!AppendPieces(port, output, set, compare, crc))
        return scope.Stopped();
    if (compare && !ChecksumAccepted(port, set, crc))
        return TOutcome::ChecksumMismatch;
    ShowExecuted(port, StringId::Join);
    return TOutcome::Done;
}
