/*
 * Runs the recovery steps the front ends offer around a split and a join: writing recovery files,
 * checking them and repairing from them. Each long step runs inside a TRecoveryWindow, whose
 * Progress callback updates the window and lets the user stop the step. The window is scoped so
 * that it closes before any message box appears. Told maps a step's TRecoveryStatus to a TOutcome
 * and shows the cancel or error message, while RecoveryVerdict, Faults and FilesIn turn a
 * TPar2Verification into text. RepairBeforeJoin chains CheckRecovery, the verdict and
 * RepairWithProgress.
 */
#include "engine/recovery/SetRecovery.h"

#include "base/files/FileError.h"
#include "base/files/FilePaths.h"
#include "base/port/MessageFlags.h"
#include "base/port/UserPort.h"
#include "engine/OperationMessages.h"
#include "engine/copy/FileHelpers.h"
#include "engine/recovery/Par2Create.h"
#include "engine/recovery/Par2Repair.h"
#include "engine/set/JoinSet.h"
#include "i18n/Language.h"

#include <algorithm>

namespace {
// A progress window for one recovery step, and the progress call that serves it.
class TRecoveryWindow {
public:
    TRecoveryWindow(TUserPort& port, const QString& caption)
        : port_(port), window_(port.OpenProgress(caption, LangText(StringId::Abort))) {
        // Showing 0% and pumping messages at once draws the window before the step's first
        // progress call.
        window_->SetPercent(0, QStringLiteral("0%"));
        port_.ProcessMessages();
    }
    ~TRecoveryWindow() { window_->Close(); }
    TRecoveryWindow(const TRecoveryWindow&) = delete;
    TRecoveryWindow& operator=(const TRecoveryWindow&) = delete;

    TRecoveryProgress Progress() {
        // The callback captures `this`, so it must not run after the window is gone; each caller
        // keeps both in one scope. For example, 50 of 200 done gives 25, and a total of 0 shows
        // 100. The callback returns false, which stops the step, for any answer other than GoOn.
        return [this](qint64 done, qint64 total) {
            const int percent = total > 0 ? int(done * 100 / total) : 100;
            window_->SetBytes(done, total);
            const bool goOn = window_->SetPercent(percent, QStringLiteral("%1%").arg(percent)) ==
                              TProgressAnswer::GoOn;
            port_.ProcessMessages();
            return goOn;
        };
    }

private:
    TUserPort& port_;
    std::unique_ptr<TProgressWindow> window_;
};

QString Pieces(int count) {
    return count == 1 ? QStringLiteral("1 piece") : QStringLiteral("%1 pieces").arg(count);
}

// The outcome of a recovery step, after telling the user of a cancel or a failure.
TOutcome Told(TUserPort& port, TRecoveryStatus status, const TFileError& error) {
    switch (status) {
    // A cancel returns whatever ShowCanceledByUser gives back; only Failed shows error.text in an
    // error box.
    case TRecoveryStatus::Done:
        return TOutcome::Done;
    case TRecoveryStatus::Cancelled:
        return ShowCanceledByUser(port);
    case TRecoveryStatus::Failed:
        break;
    }
    port.MsgBox(error.text, ErrorCaption(), MsgFlags::ErrorOk);
    return TOutcome::Failed;
}

// "1 piece missing, 2 damaged"
QString Faults(const TPar2Verification& v) {
    // Only nonzero counts appear, and the second count drops the word "pieces". With none missing
    // and 2 damaged, the text is "2 pieces damaged".
    const int missing = v.Count(TPar2FileState::Missing);
    const int damaged = v.Count(TPar2FileState::Damaged);
    QStringList parts;
    if (missing > 0)
        parts << Pieces(missing) + QStringLiteral(" missing");
    if (damaged > 0)
        parts << (missing > 0 ? QString::number(damaged) : Pieces(damaged)) +
                     QStringLiteral(" damaged");
    return parts.join(QStringLiteral(", "));
}
} // namespace

QString RecoveryIndexPath(const TJoinSet& set) {
    // A set opened by its recovery file keeps that path. Otherwise the name is built from folder
    // and stem: "/d/" and "film" give "/d/film.par2".
    if (IsRecoveryFilePath(set.path))
        return set.path;
    return set.folder + set.stem + QStringLiteral(".par2");
}

bool IsRecoveryFilePath(const QString& path) {
    return path.endsWith(QLatin1String(".par2"), Qt::CaseInsensitive);
}

QString RecoveryVerdict(const TPar2Verification& v) {
    const qint64 there = qint64(v.recovery.size());
    // The checks run in this order: whole, then repairable (no more slices to rebuild than
    // recovery slices read). Only a set beyond repair gets its faulty files named. For example,
    // 600 missing slices against 410 recovery slices is not repairable.
    if (v.Whole())
        return QStringLiteral("Whole: all %1 files are correct; %2 recovery blocks there.")
            .arg(v.files.size())
            .arg(there);
    if (v.Repairable())
        return QStringLiteral("Repairable: %1; %2 of %3 recovery blocks needed")
            .arg(Faults(v))
            .arg(v.missingSlices)
            .arg(there);
    QString named;
    // Missing names come before damaged ones, each group sorted, and a group with no files adds
    // nothing.
    for (TPar2FileState state : {TPar2FileState::Missing, TPar2FileState::Damaged})
        if (const QStringList names = FilesIn(v, state); !names.isEmpty())
            named +=
                QStringLiteral("; %1: %2")
                    .arg(QLatin1String(state == TPar2FileState::Missing ? "missing" : "damaged"),
                         names.join(QStringLiteral(", ")));
    return QStringLiteral("Not repairable: %1%2; %3 recovery blocks needed, %4 there")
        .arg(Faults(v), named)
        .arg(v.missingSlices)
        .arg(there);
}

QStringList FilesIn(const TPar2Verification& v, TPar2FileState state) {
    QStringList names;
    // files[f] and set.files[f] describe the same file, because the checks follow the order of
    // set.files.
    for (size_t f = 0; f < v.files.size(); ++f)
        if (v.files[f].state == state)
            names << v.set.files[f].name;
    // The set orders its files by id; people read them by name.
    std::sort(names.begin(), names.end());
    return names;
}

TOutcome ProtectSet(TUserPort& port, const QString& folder, const QString& baseName,
                    const QStringList& names, int percent) {
    TPar2CreateRequest request;
    request.folder = folder;
    request.names = names;
    request.baseName = baseName;
    request.percent = percent;
    TPar2Created created;
    TFileError error;
    TRecoveryStatus status;
    {
        // "Recovery data (10%)": the options' label with the percent filled in.
        QString caption = LangText(StringId::RecoveryPercent).trimmed();
        // A trailing colon on the label is dropped, and every "%" becomes the percent, so with 10
        // the text "(%)" reads "(10%)".
        if (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        caption.replace(QStringLiteral("%"), QStringLiteral("%1%").arg(percent));
        // The window lives only for the duration of CreatePar2, so it is closed before Told shows
        // anything.
        TRecoveryWindow window(port, caption.trimmed());
        request.progress = window.Progress();
        status = CreatePar2(request, created, error);
    }
    return Told(port, status, error);
}

TOutcome ProtectSplitSet(TUserPort& port, const QString& descriptorPath, int percent) {
    TJoinSet set;
    if (TFileError error; !ReadJoinSet(descriptorPath, set, error)) {
        port.MsgBox(error.text, ErrorCaption(), MsgFlags::ErrorOk);
        return TOutcome::Failed;
    }
    if (set.pieceCount == 0) // an empty source leaves nothing to protect
        return TOutcome::Done;
    QStringList names;
    // Pieces are numbered from 1, and only their plain names go into the request, relative to the
    // set's folder; the stem becomes the recovery files' base name.
    for (qint32 i = 1; i <= set.pieceCount; ++i)
        names << FileNameOf(PiecePath(set, i));
    return ProtectSet(port, set.folder, set.stem, names, percent);
}

TRecoveryStatus CheckRecovery(TUserPort& port, const QString& par2Path, TPar2Verification& v,
                              TFileError& error) {
    TRecoveryStatus status;
    {
        TRecoveryWindow window(port, PlainText(StringId::Repair));
        status = VerifyPar2(par2Path, v, error, window.Progress());
    }
    if (status == TRecoveryStatus::Cancelled)
        ShowCanceledByUser(port);
    return status;
}

TOutcome RepairWithProgress(TUserPort& port, const TPar2Verification& v) {
    QStringList rebuilt;
    TFileError error;
    TRecoveryStatus status;
    {
        TRecoveryWindow window(port, PlainText(StringId::Repair));
        status = RepairPar2(v, rebuilt, error, window.Progress());
    }
    // On Done the rebuilt names are shown here, and Told then returns Done without a further
    // message.
    if (status == TRecoveryStatus::Done)
        port.MsgBox(LangText(StringId::Executed) + QLatin1Char(' ') +
                        QStringLiteral("Rebuilt: %1.").arg(rebuilt.join(QStringLiteral(", "))),
                    PlainText(StringId::Repair), MsgFlags::InformationOk);
    return Told(port, status, error);
}

TOutcome RepairBeforeJoin(TUserPort& port, const TJoinSet& set) {
    const QString index = RecoveryIndexPath(set);
    // Without an index file beside the pieces there is nothing to repair from, and the join goes
    // on.
    if (!FileExistsAt(index))
        return TOutcome::Done;
    TPar2Verification v;
    TFileError error;
    switch (CheckRecovery(port, index, v, error)) {
    case TRecoveryStatus::Done:
        break;
    case TRecoveryStatus::Cancelled:
        return TOutcome::Cancelled;
    case TRecoveryStatus::Failed: // unusable recovery data does not keep the pieces from a join
        port.MsgBox(error.text, PlainText(StringId::Repair), MsgFlags::WarningOk);
        return TOutcome::Done;
    }
    if (v.Whole())
        return TOutcome::Done;
    if (!v.Repairable()) {
        port.MsgBox(RecoveryVerdict(v), PlainText(StringId::Repair), MsgFlags::WarningOk);
        return TOutcome::Done;
    }
    // Damaged and missing files both count as broken, so 5 files with 3 whole gives a question
    // about 2.
    const int broken = int(v.files.size()) - v.Count(TPar2FileState::Whole);
    if (port.MsgBox(LangFormat(StringId::RepairQuestion, QString::number(broken)),
                    PlainText(StringId::Repair), MsgFlags::QuestionYesNo,
                    TAsk::Repair) != MsgAnswer::Yes)
        return TOutcome::Done;
    return RepairWithProgress(port, v);
}
