#include "engine/join/JoinFiles.h"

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
#include "engine/join/JoinCheck.h"
#include "engine/join/JoinSteps.h"
#include "engine/set/SetLock.h"
#include "i18n/Language.h"

#include <cerrno>

namespace {
// The join onto a stream: nothing to build or put in place, the bytes go out as they are read,
// so a checksum can only tell afterwards that what went out is not the file.
TOutcome JoinToStream(TUserPort& port, const TJoinRequest& request, const TJoinSet& set,
                      const THashList& hashList) {
    TWorkFile output;
    if (TFileError error; !OpenStream(output, request.outputFd, error))
        return ShowFailure(port, error.text);
    if (!CheckJoinTarget(port, set, output))
        return TOutcome::Failed;
    // Where nobody can be asked for a missing piece, the join would fail on it with the pieces
    // before it already sent: a reader such as tar would take half a file for the whole.
    if (!port.CanChooseFiles())
        for (qint32 i = 1; i <= set.pieceCount; ++i)
            if (!FileExistsAt(PiecePath(set, i)))
                return ShowFailure(port, TFileError::OnFile(LangText(StringId::CannotOpenFile),
                                                            PiecePath(set, i), ENOENT)
                                             .text);
    TCopyRun run;
    run.bufferBytes = request.options.bufferBytes;
    run.checksum = set.checksum.has_value();
    run.destinationStream = true;
    if (const TOutcome appended = AppendPieces(port, output, set, hashList, run);
        appended != TOutcome::Done)
        return appended;
    if (run.checksum && !ChecksumAccepted(port, set, run.crc)) {
        port.MsgBox(QStringLiteral("The bytes written to %1 are not the file that was split.")
                        .arg(output.Path()),
                    ErrorCaption(), MsgFlags::ErrorOk);
        return TOutcome::ChecksumMismatch;
    }
    ShowExecuted(port, StringId::Join);
    return TOutcome::Done;
}
} // namespace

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
    if (request.outputFd >= 0)
        return JoinToStream(port, request, set, hashList);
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
