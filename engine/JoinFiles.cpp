/*
 * Rebuilds a split file in a fixed order. It reads the set and refuses a target that is one of the
 * set's own files. On the direct route it asks about an existing target up front. It then appends
 * every piece to a temporary file while folding the CRC, and finally closes that file and gives it
 * its name. Each early stop returns what the outcome scope saw, Cancelled or Failed.
 */
#include "engine/JoinFiles.h"

#include "base/FilePaths.h"
#include "engine/Crc32.h"
#include "engine/FileHelpers.h"
#include "engine/JoinSteps.h"
#include "engine/OperationMessages.h"
#include "engine/TempRouting.h"
#include "engine/TemporaryFile.h"
#include "engine/WorkFile.h"

TOutcome JoinFiles(TUserPort& port, const QString& descriptorPath, const QString& destinationDir,
                   TJoinRoute route) {
    const TOutcomeScope scope;
    TJoinSet set;
    if (!ReadJoinDescriptor(port, descriptorPath, set))
        return scope.Stopped();
    const QString target = destinationDir + set.outputName;
    if (!CheckJoinTarget(port, set, target))
        return scope.Stopped();
    const bool direct = route == TJoinRoute::Direct;
    TReplaceConsent consent;
    if (direct && !AskToReplaceExisting(port, target, FileNameOf(target), consent))
        return scope.Stopped();
    // On the direct route the temporary file lies in the destination folder, beside the target it
    // is later renamed to.
    TTemporaryFile output(direct ? destinationDir : WorkingDirectory());
    if (!output.Create(port, 0))
        return scope.Stopped();
    const bool compare = set.checksum.has_value();
    std::uint32_t crc = Crc32Preset;
    if (!AppendPieces(port, output.file, set, compare, crc))
        return scope.Stopped();
    // A mismatch is only a warning: the joined file still takes its place, so that nothing the
    // pieces hold is lost, but the join ends without the completion message.
    const bool accepted = !compare || ChecksumAccepted(port, set, crc);
    output.file.Close();
    // The file is closed before it takes its name, and the direct route reuses the consent given
    // before the join.
    if (!(direct ? output.RenameTo(port, target, consent) : output.MoveTo(port, target)))
        return scope.Stopped();
    if (!accepted)
        return TOutcome::ChecksumMismatch;
    ShowExecuted(port, StringId::Join);
    return TOutcome::Done;
}
