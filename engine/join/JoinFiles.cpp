#include "engine/join/JoinFiles.h"

#include "base/files/FilePaths.h"
#include "engine/OperationMessages.h"
#include "engine/OperationRequest.h"
#include "engine/copy/BlockCopy.h"
#include "engine/copy/FileHelpers.h"
#include "engine/copy/TemporaryFile.h"
#include "engine/copy/WorkFile.h"
#include "engine/join/JoinCheck.h"
#include "engine/join/JoinSteps.h"
#include "engine/set/SetLock.h"

TOutcome JoinFiles(TUserPort& port, const TJoinRequest& request) {
    TJoinSet set;
    if (!ReadJoinDescriptor(port, request.descriptorPath, set))
        return TOutcome::Failed;
    TSetLock lock;
    if (const TOutcome held = HoldSet(port, lock, set.folder, set.stem); held != TOutcome::Done)
        return held;
    THashList hashList;
    if (const TOutcome checked = CheckBeforeJoin(port, set, hashList); checked != TOutcome::Done)
        return checked;
    const QString target = request.destinationDir + set.outputName;
    if (!CheckJoinTarget(port, set, target))
        return TOutcome::Failed;
    const bool direct = request.options.route == TRoute::Direct;
    // Asked before any work on either route, so that No changes nothing and costs no copy; the
    // file stays until its replacement is complete.
    TReplaceConsent consent;
    if (const TOutcome asked = AskToReplaceExisting(port, target, FileNameOf(target), consent);
        asked != TOutcome::Done)
        return asked;
    TTemporaryFile output(direct ? request.destinationDir : request.options.workingDir);
    if (const TOutcome created = output.Create(port, 0); created != TOutcome::Done)
        return created;
    TCopyRun run;
    run.bufferBytes = request.options.bufferBytes;
    run.checksum = set.checksum.has_value();
    if (const TOutcome appended = AppendPieces(port, output.file, set, hashList, run);
        appended != TOutcome::Done)
        return appended;
    // A mismatch is only a warning: the joined file still takes its place, so that nothing the
    // pieces hold is lost, but the join ends without the completion message.
    const bool accepted = !run.checksum || ChecksumAccepted(port, set, run.crc);
    output.file.Close();
    const TOutcome placed =
        direct ? output.RenameTo(port, target, consent) : output.MoveTo(port, target, &consent);
    if (placed != TOutcome::Done)
        return placed;
    if (!accepted)
        return TOutcome::ChecksumMismatch;
    ShowExecuted(port, StringId::Join);
    return TOutcome::Done;
}
