/*
 * Runs the set check ahead of a join and turns its findings into error boxes and an exit status. A
 * set that ReadJoinSet cannot read, or one with nothing to compare against, lets the join go on.
 */
#include "cli/JoinCheck.h"

#include "base/FileError.h"
#include "base/FilePaths.h"
#include "base/MessageFlags.h"
#include "base/TUserPort.h"
#include "cli/CliCommands.h"
#include "cli/SetReports.h"
#include "engine/FileHelpers.h"
#include "engine/JoinSet.h"
#include "engine/SetCheck.h"
#include "i18n/Language.h"

int CheckBeforeJoin(TUserPort& port, const QString& setPath) {
    TJoinSet set;
    if (TFileError ignored; !ReadJoinSet(setPath, set, ignored))
        return CliExit::Done;
    // With neither a hash list beside the set nor a recorded size, there is nothing to compare the
    // pieces with.
    if (!EntryExistsAt(HashListPath(set)) && !set.size)
        return CliExit::Done;
    // The CRC-32 is the join's to compare, on the bytes it writes.
    TSetCheck check;
    if (!CheckSet(port, set, false, check))
        return CliExit::Stopped;
    // onlyDigests stays true only while every fault is a corrupt piece. Any other fault (an
    // unreadable or short piece, a wrong total size, a hash list error) makes the result Stopped.
    bool onlyDigests = true, faults = false;
    const QString listName = FileNameOf(HashListPath(set));
    for (const TPieceCheck& piece : check.pieces) {
        if (piece.state == TPieceState::Whole || piece.state == TPieceState::Missing)
            continue;
        faults = true;
        onlyDigests = onlyDigests && piece.state == TPieceState::Corrupt;
        port.MsgBox(PieceLine(piece, check, listName), ErrorCaption(), MsgFlags::ErrorOk);
    }
    if (check.sizeMatches == false) {
        faults = true;
        onlyDigests = false;
        port.MsgBox(LangText(StringId::PiecesHoldOtherSize).arg(check.bytes).arg(*set.size),
                    ErrorCaption(), MsgFlags::ErrorOk);
    }
    if (!check.hashListError.isEmpty()) {
        faults = true;
        onlyDigests = false;
        port.MsgBox(check.hashListError, ErrorCaption(), MsgFlags::ErrorOk);
    }
    if (!faults)
        return CliExit::Done;
    port.MsgBox(LangText(StringId::NothingJoined), ErrorCaption(), MsgFlags::ErrorOk);
    // A corrupt piece alone ends with BadChecksum (3); a corrupt piece and a short one end with
    // Stopped (1).
    return onlyDigests ? CliExit::BadChecksum : CliExit::Stopped;
}
