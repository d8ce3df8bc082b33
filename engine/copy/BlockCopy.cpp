#include "engine/copy/BlockCopy.h"

#include "base/files/FdIo.h"
#include "base/files/FileError.h"
#include "base/port/MessageFlags.h"
#include "base/port/UserPort.h"
#include "engine/OperationMessages.h"
#include "engine/checksum/Sha256.h"
#include "engine/copy/WorkFile.h"
#include "i18n/Language.h"

#include <algorithm>
#include <memory>

qint64 BufferBytesForSetting(qint32 kilobytes) {
    return static_cast<qint64>(qBound(4, kilobytes, 1024)) * 1024;
}

QString CopyCaption(StringId operationWord, qint32 pieceNumber) {
    return PlainText(operationWord) + QStringLiteral(" - ") + LangText(StringId::FileWord) +
           QLatin1Char(' ') + QString::number(pieceNumber);
}

namespace {
// Percent of `done` in `total`, rounded to the nearest whole number, halves to even.
int RoundedPercent(qint64 done, qint64 total) {
    if (total <= 0)
        return 0;
    const qint64 scaled = done * 100;
    qint64 percent = scaled / total;
    const qint64 twiceRest = 2 * (scaled % total);
    if (twiceRest > total || (twiceRest == total && percent % 2 != 0))
        ++percent;
    return static_cast<int>(percent);
}

// A source that could not be read, or (no system error) ended before its size said.
void ShowReadFailure(TUserPort& port, const QString& path, const TFileError& error) {
    port.MsgBox(error.code == 0
                    ? LangFormat(StringId::FileSizeChanged, path)
                    : TFileError::OnFile(LangText(StringId::CannotReadFile), path, error.code).text,
                ErrorCaption(), MsgFlags::ErrorOk);
}

enum class TCopyStep { Done, Cancelled, Failed, Retry };

class TCopyAttempt {
public:
    TCopyAttempt(TUserPort& port, TWorkFile& source, TWorkFile& destination, TCopyRun& run)
        : port_(port), source_(source), destination_(destination), run_(run) {}

    void ReportOperation(qint64 moved) {
        if (run_.pieces > 0)
            progress_->SetOperation(run_.piece, run_.pieces, run_.bytesBefore + moved,
                                    run_.bytesTotal);
    }

    TCopyStep Run(const QString& caption, qint64 sourceStart, qint64 destinationStart,
                  qint64 destinationEnd) {
        progress_ = port_.OpenProgress(caption, LangText(StringId::Abort));
        if (progress_->SetPercent(0, QStringLiteral("0%")) == TProgressAnswer::Stop)
            return Cancelled();
        port_.ProcessMessages();
        TFileError error;
        qint64 sourceSize = 0;
        if (!source_.Seek(sourceStart, error) || !destination_.Seek(destinationStart, error) ||
            !source_.Size(sourceSize, error))
            return OfferRetry(caption, error);
        const qint64 total =
            sourceStart + destinationEnd <= sourceSize ? destinationEnd : sourceSize - sourceStart;
        progress_->SetBytes(0, total);
        ReportOperation(0);
        TFdCopy copy(static_cast<size_t>(run_.bufferBytes), {}, &run_.ways);
        THashFollower* const follower = run_.follower.get();
        qint64 sourcePosition = sourceStart;
        qint64 destinationPosition = destinationStart;
        qint64 moved = 0;
        for (;;) {
            // The rest of the stretch; the copy takes a buffer of it, or in the kernel as much
            // as leaves the window its turn.
            qint64 n = sourceSize - sourcePosition;
            if (destinationPosition + n > destinationEnd)
                n = destinationEnd - destinationPosition;
            if (n < 1)
                break;
            if (follower)
                n = std::min(n, static_cast<qint64>(THashFollower::kStepBytes));
            size_t got = 0;
            const bool ok =
                copy.Step(source_.Fd(), destination_.Fd(), static_cast<size_t>(n), got, error);
            if (!ok && copy.WriteFailed())
                return OfferRetry(caption, error);
            // A read error, or a source that ended before its size said.
            if (!ok || got == 0) {
                Finish();
                ShowReadFailure(port_, source_.Path(), ok ? TFileError{} : error);
                return TCopyStep::Failed;
            }
            if (follower && !follower->Moved(static_cast<off_t>(sourcePosition), got)) {
                Finish();
                ShowReadFailure(port_, follower->FailedPath(), follower->Failure());
                return TCopyStep::Failed;
            }
            const auto count = static_cast<qint64>(got);
            sourcePosition += count;
            destinationPosition += count;
            moved += count;
            const qint64 done =
                destinationPosition < sourceSize ? destinationPosition : sourcePosition;
            const int percent = RoundedPercent(done, total);
            progress_->SetBytes(moved, total);
            ReportOperation(moved);
            if (progress_->SetPercent(percent, QString::number(percent) + QLatin1Char('%')) ==
                TProgressAnswer::Stop)
                return Cancelled();
            port_.ProcessMessages();
        }
        progress_->SetPercent(100, QStringLiteral("100%"));
        port_.ProcessMessages();
        Finish();
        run_.bytesBefore += moved;
        return TCopyStep::Done;
    }

private:
    TCopyStep Cancelled() {
        Finish();
        ShowCanceledByUser(port_);
        return TCopyStep::Cancelled;
    }

    // A write error (or one positioning the files): the stretch may be tried again.
    TCopyStep OfferRetry(const QString& caption, const TFileError& error) {
        Finish();
        const int answer = port_.MsgBox(ErrorTextOr(error.code, StringId::ErrorOccurred), caption,
                                        MsgFlags::ErrorRetryCancel, TAsk::RetryOrCancel);
        return answer == MsgAnswer::Retry ? TCopyStep::Retry : TCopyStep::Failed;
    }

    void Finish() {
        if (progress_) {
            progress_->Close();
            progress_.reset();
            port_.ProcessMessages();
        }
    }

    TUserPort& port_;
    TWorkFile& source_;
    TWorkFile& destination_;
    TCopyRun& run_;
    std::unique_ptr<TProgressWindow> progress_;
};
} // namespace

TOutcome BlockCopy(TUserPort& port, TWorkFile& source, TWorkFile& destination,
                   const QString& caption, qint64 sourceStart, qint64 destinationStart,
                   qint64 destinationEnd, TCopyRun& run) {
    if (!run.follower && (run.checksum || run.pieceDigests || run.wholeDigest))
        run.follower =
            std::make_unique<THashFollower>(THashFollower::TWants{run.checksum, run.wholeDigest});
    if (TFileError error; run.follower && !run.follower->BeginCopy(source.Fd(), source.Path(),
                                                                   run.pieceDigests, error)) {
        run.follower.reset();
        ShowReadFailure(port, source.Path(), error);
        return TOutcome::Failed;
    }
    for (bool retry = false;; retry = true) {
        if (retry && run.follower)
            run.follower->Rewind();
        TCopyAttempt attempt(port, source, destination, run);
        const TCopyStep step = attempt.Run(caption, sourceStart, destinationStart, destinationEnd);
        if (step == TCopyStep::Retry)
            continue;
        if (step == TCopyStep::Done) {
            if (run.follower)
                run.follower->EndCopy();
            return TOutcome::Done;
        }
        // The values are of no use now, and the thread stops before the files close.
        run.follower.reset();
        return step == TCopyStep::Cancelled ? TOutcome::Cancelled : TOutcome::Failed;
    }
}

TOutcome SettleHashes(TUserPort& port, TCopyRun& run) {
    if (!run.follower) {
        // Nothing was copied: the digest of no bytes.
        if (run.wholeDigest)
            run.digest = TSha256().Final();
        return TOutcome::Done;
    }
    if (!run.follower->Settle()) {
        ShowReadFailure(port, run.follower->FailedPath(), run.follower->Failure());
        run.follower.reset();
        return TOutcome::Failed;
    }
    run.crc = run.follower->CrcRegister();
    run.digests += run.follower->TakePieceDigests();
    if (run.wholeDigest)
        run.digest = run.follower->WholeDigest();
    return TOutcome::Done;
}
