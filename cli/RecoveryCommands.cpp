/*
 * Runs `verify` on a recovery file and `repair`, turning what CheckRecovery and RepairWithProgress
 * return into printed lines, JSON and exit statuses. Both commands first go through Check, which
 * fills a TPar2Verification and maps its status; the caller chooses the status returned when the
 * recovery files are unusable. Before that, `repair` resolves its argument to a recovery index
 * with RecoveryFileOf. RecoveryLine and RecoveryJson render a filled verification, so other
 * reports can include it.
 */
#include "cli/RecoveryCommands.h"

#include "base/files/FileError.h"
#include "base/port/MessageFlags.h"
#include "cli/CliOutput.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupts.h"
#include "cli/TerminalUserPort.h"
#include "engine/copy/FileHelpers.h"
#include "engine/recovery/SetRecovery.h"
#include "engine/set/JoinSet.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
const char* StateWord(TPar2FileState state) {
    switch (state) {
    case TPar2FileState::Whole:
        return "ok";
    case TPar2FileState::Missing:
        return "missing";
    case TPar2FileState::Damaged:
        return "damaged";
    }
    // A value outside the enum gives an empty word.
    return "";
}

void PrintNotes(const TPar2Verification& v) {
    for (const QString& note : v.notes)
        Print(stderr, QStringLiteral("Recovery files: %1\n").arg(note));
}

// Checks the set of the recovery file at `par2Path`; Done, Cancelled, or `unusable` after
// printing why the recovery files cannot be used.
int Check(TTerminalUserPort& port, const QString& par2Path, TPar2Verification& v, int unusable) {
    // The handler is installed before the check starts, so an interrupt during it can be seen.
    InstallInterruptHandler();
    TFileError error;
    switch (CheckRecovery(port, par2Path, v, error)) {
    case TRecoveryStatus::Done:
        return CliExit::Done;
    case TRecoveryStatus::Cancelled:
        return CancelledExitStatus();
    case TRecoveryStatus::Failed:
        break;
    }
    // Only Failed gets here; error.text is what CheckRecovery filled in, and the status is the
    // caller's: Stopped for verify, BadChecksum for repair.
    Print(stderr, ErrorCaption() + QStringLiteral(": ") + error.text + QLatin1Char('\n'));
    return unusable;
}

// The recovery file of the set at `path`, or empty after saying why there is none.
QString RecoveryFileOf(const QString& path) {
    // A path that already names a recovery file is used as given, without reading a set.
    if (IsRecoveryFilePath(path))
        return path;
    TJoinSet set;
    if (TFileError error; !ReadJoinSet(path, set, error)) {
        Print(stderr, ErrorCaption() + QStringLiteral(": ") + error.text + QLatin1Char('\n'));
        return {};
    }
    const QString index = RecoveryIndexPath(set);
    // The index path is derived from the set, and a missing index file is reported rather than
    // passed on to the check.
    if (!FileExistsAt(index)) {
        Print(stderr,
              QStringLiteral("%1: no recovery data: %2 is not there\n").arg(ErrorCaption(), index));
        return {};
    }
    return index;
}
} // namespace

QString RecoveryLine(const TPar2Verification& v) {
    return QStringLiteral("Recovery: ") + RecoveryVerdict(v);
}

QJsonObject RecoveryJson(const TPar2Verification& v) {
    QJsonArray files;
    // v.files[f] is read as the check of v.set.files[f]; both are walked with the same index.
    for (size_t f = 0; f < v.files.size(); ++f)
        files.append(QJsonObject{
            {QStringLiteral("name"), v.set.files[f].name},
            {QStringLiteral("state"), QLatin1String(StateWord(v.files[f].state))},
            {QStringLiteral("blocks"), double(v.set.files[f].slices.size())},
            {QStringLiteral("intactBlocks"), double(v.files[f].goodSlices)},
        });
    return {
        {QStringLiteral("files"), files},
        {QStringLiteral("blockSize"), double(v.set.sliceSize)},
        {QStringLiteral("missingPieces"), v.Count(TPar2FileState::Missing)},
        {QStringLiteral("damagedPieces"), v.Count(TPar2FileState::Damaged)},
        {QStringLiteral("neededBlocks"), double(v.missingSlices)},
        {QStringLiteral("recoveryBlocks"), double(v.recovery.size())},
        {QStringLiteral("whole"), v.Whole()},
        {QStringLiteral("repairable"), v.Repairable()},
        {QStringLiteral("verdict"), RecoveryVerdict(v)},
        {QStringLiteral("skippedPackets"), QJsonArray::fromStringList(v.notes)},
    };
}

int VerifyRecoveryFile(const QString& par2Path, bool json, const TReportOptions& reports) {
    TTerminalUserPort port(false, reports);
    TPar2Verification v;
    if (const int status = Check(port, par2Path, v, CliExit::Stopped); status != CliExit::Done)
        return status;
    // The status depends only on wholeness, so a damaged set that could be repaired still gives
    // Stopped.
    const int status = v.Whole() ? CliExit::Done : CliExit::Stopped;
    if (json) {
        QJsonObject document = RecoveryJson(v);
        document.insert(QStringLiteral("set"), par2Path);
        // Only the JSON form adds the set's path and the exit status to what RecoveryJson gives.
        document.insert(QStringLiteral("exitStatus"), status);
        Print(stdout, QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented)));
        return status;
    }
    PrintNotes(v);
    QString out;
    for (size_t f = 0; f < v.files.size(); ++f) {
        const TPar2FileCheck& file = v.files[f];
        out += v.set.files[f].name + QStringLiteral(": ");
        // Only a damaged file shows its intact block count; any state other than Whole or Damaged
        // prints "missing".
        if (file.state == TPar2FileState::Damaged)
            out += QStringLiteral("damaged: %1 of %2 blocks intact\n")
                       .arg(file.goodSlices)
                       .arg(v.set.files[f].slices.size());
        else
            out += QLatin1String(file.state == TPar2FileState::Whole ? "OK\n" : "missing\n");
    }
    Print(stdout, out + RecoveryVerdict(v) + QLatin1Char('\n'));
    return status;
}

int RepairCommand(const QString& setPath, bool assumeYes, const TReportOptions& reports) {
    const QString index = RecoveryFileOf(setPath);
    // RecoveryFileOf has already printed why there is no recovery file.
    if (index.isEmpty())
        return CliExit::BadChecksum;
    TTerminalUserPort port(assumeYes, reports);
    TPar2Verification v;
    if (const int status = Check(port, index, v, CliExit::BadChecksum); status != CliExit::Done)
        return status;
    PrintNotes(v);
    Print(stdout, RecoveryVerdict(v) + QLatin1Char('\n'));
    // A whole set is not written to, and the verdict printed above is all the output.
    if (v.Whole())
        return CliExit::Done;
    // When the set cannot be repaired, the verdict printed above already says so.
    if (!v.Repairable())
        return CliExit::BadChecksum;
    switch (RepairWithProgress(port, v)) {
    case TOutcome::Done:
        return CliExit::Done;
    case TOutcome::Cancelled:
        return CancelledExitStatus();
    // Every non-cancelled failure of the repair, including a checksum mismatch or a closed output,
    // ends in BadChecksum.
    case TOutcome::Failed:
    case TOutcome::ChecksumMismatch:
    case TOutcome::OutputClosed:
        break;
    }
    return CliExit::BadChecksum;
}
