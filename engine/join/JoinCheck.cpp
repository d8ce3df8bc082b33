/*
 * Runs the set check before a join and turns its findings into messages and an outcome. Each
 * faulty piece, a size mismatch and a hash-list error are each shown, followed by one closing
 * message.
 */
#include "engine/join/JoinCheck.h"

#include "base/files/FilePaths.h"
#include "base/port/MessageFlags.h"
#include "base/port/UserPort.h"
#include "engine/copy/FileHelpers.h"
#include "engine/set/JoinSet.h"
#include "engine/set/SetCheck.h"
#include "i18n/Language.h"

TOutcome CheckBeforeJoin(TUserPort& port, const TJoinSet& set, THashList& list) {
    list = THashList{};
    // With neither a hash list nor a recorded size there is nothing to check against, so the join
    // goes on with an empty list.
    if (!EntryExistsAt(HashListPath(set)) && !set.size)
        return TOutcome::Done;
    // The CRC-32 is the join's to compare, on the bytes it writes.
    TSetCheck check;
    if (const TOutcome checked = CheckSet(port, set, false, check, &list);
        checked != TOutcome::Done)
        return checked;
    bool onlyDigests = true, faults = false;
    const QString listName = FileNameOf(HashListPath(set));
    for (const TPieceCheck& piece : check.pieces) {
        if (piece.state == TPieceState::Whole || piece.state == TPieceState::Missing)
            continue;
        faults = true;
        // Stays true only while every fault is a corrupt digest; for example, one corrupt and one
        // short piece end as Failed.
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
        return TOutcome::Done;
    port.MsgBox(NothingJoinedText(), ErrorCaption(), MsgFlags::ErrorOk);
    return onlyDigests ? TOutcome::ChecksumMismatch : TOutcome::Failed;
}
