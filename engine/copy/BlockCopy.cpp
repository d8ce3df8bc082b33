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
#include <cerrno>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

qint64 BufferBytesForSetting(qint32 kilobytes) {
    return static_cast<qint64>(qBound(4, kilobytes, 1024)) * 1024;
}

QString CopyCaptionHead(StringId operationWord) {
    return PlainText(operationWord) + QStringLiteral(" - ") + LangText(StringId::FileWord) +
           QLatin1Char(' ');
}

QString CopyCaption(StringId operationWord, qint32 pieceNumber) {
    return CopyCaptionHead(operationWord) + QString::number(pieceNumber);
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

enum class TCopyStep { Done, Cancelled, Failed, Retry, OutputClosed };

// How long a copy from a stream waits for bytes before it asks its progress window again, so
// that Abort (or Ctrl-C) ends the wait for a writer that has stalled.
constexpr int kStreamWaitMs = 100;

enum class TAhead { Read, Stopped, ReadFailed };

// Waits for a stream source's next bytes or its end, asking `progress` (showing `percent`)
// between waits, and reads them into run.ahead or sets run.sourceEnded. At the end the window
// is asked once more: an interrupt may have stopped the stream's writer first, and the end it
// left is then no end of the file.
TAhead ReadAhead(TUserPort& port, TProgressWindow& progress, int percent, const TWorkFile& source,
                 TCopyRun& run, TFileError& error) {
    const QString percentText = QString::number(percent) + QLatin1Char('%');
    while (!WaitForInput(source.Fd(), kStreamWaitMs)) {
        if (progress.SetPercent(percent, percentText) == TProgressAnswer::Stop)
            return TAhead::Stopped;
        port.ProcessMessages();
    }
    QByteArray bytes(static_cast<qsizetype>(run.bufferBytes), Qt::Uninitialized);
    size_t got = 0;
    if (!ReadSome(source.Fd(), bytes.data(), static_cast<size_t>(bytes.size()), got, error))
        return TAhead::ReadFailed;
    if (got == 0) {
        run.sourceEnded = true;
        return progress.SetPercent(percent, percentText) == TProgressAnswer::Stop ? TAhead::Stopped
                                                                                  : TAhead::Read;
    }
    bytes.truncate(static_cast<qsizetype>(got));
    run.ahead = bytes;
    return TAhead::Read;
}

class TCopyAttempt {
public:
    TCopyAttempt(TUserPort& port, TWorkFile& source, TWorkFile& destination, TCopyRun& run)
        : port_(port), source_(source), destination_(destination), run_(run) {}

    void ReportOperation(qint64 moved) {
        if (run_.pieces > 0)
            progress_->SetOperation(run_.piece, run_.pieces, run_.bytesBefore + moved,
                                    run_.bytesTotal);
    }

    // `freshSize`: the size of a source just opened (at its start), or -1 to ask.
    TCopyStep Run(const QString& caption, qint64 sourceStart, qint64 destinationStart,
                  qint64 destinationEnd, qint64 freshSize) {
        const bool fresh = !run_.sourceStream && freshSize >= 0 && sourceStart == 0;
        progress_ = port_.OpenProgress(caption, LangText(StringId::Abort));
        if (progress_->SetPercent(0, QStringLiteral("0%")) == TProgressAnswer::Stop)
            return Cancelled();
        port_.ProcessMessages();
        TFileError error;
        // A stream has no size: it fills the stretch or ends.
        qint64 sourceSize = fresh ? freshSize : std::numeric_limits<qint64>::max();
        if ((!run_.sourceStream && !fresh &&
             (!source_.Seek(sourceStart, error) || !source_.Size(sourceSize, error))) ||
            (!run_.destinationStream && !destination_.Seek(destinationStart, error)))
            return OfferRetry(caption, error);
        const qint64 total = run_.sourceStream ? destinationEnd - destinationStart
                             : sourceStart + destinationEnd <= sourceSize
                                 ? destinationEnd
                                 : sourceSize - sourceStart;
        progress_->SetBytes(0, total);
        ReportOperation(0);
        TFdCopy copy(static_cast<size_t>(run_.bufferBytes), {}, &run_.ways);
        // Both were just placed and measured, and neither moves to another filesystem.
        if (const TWorkFile::TLocked& from = source_.Locked(), &to = destination_.Locked();
            !run_.sourceStream && !run_.destinationStream && from.known && to.known)
            copy.Know({static_cast<off_t>(sourceStart), static_cast<off_t>(destinationStart),
                       static_cast<off_t>(sourceSize), static_cast<dev_t>(from.device),
                       static_cast<dev_t>(to.device)});
        THashFollower* const follower = run_.follower.get();
        qint64 sourcePosition = sourceStart;
        qint64 destinationPosition = destinationStart;
        qint64 moved = 0;
        int percent = 0;
        for (;;) {
            // The rest of the stretch; the copy takes a buffer of it, or in the kernel as much
            // as leaves the window its turn.
            qint64 n = std::min(sourceSize - sourcePosition, destinationEnd - destinationPosition);
            if (n < 1)
                break;
            if (follower)
                n = std::min(n, static_cast<qint64>(THashFollower::kStepBytes));
            size_t got = 0;
            bool writeFailed = false;
            bool ok = true;
            if (!run_.ahead.isEmpty()) {
                ok = WriteAhead(n, got, error);
                writeFailed = !ok;
            } else if (run_.sourceStream && !WaitForInput(source_.Fd(), kStreamWaitMs)) {
                if (progress_->SetPercent(percent, QString::number(percent) + QLatin1Char('%')) ==
                    TProgressAnswer::Stop)
                    return Cancelled();
                port_.ProcessMessages();
                continue;
            } else {
                ok = copy.Step(source_.Fd(), destination_.Fd(), static_cast<size_t>(n), got, error);
                writeFailed = !ok && copy.WriteFailed();
            }
            if (writeFailed)
                return WriteFailed(caption, error);
            if (!ok) {
                Finish();
                ShowReadFailure(port_, source_.Path(), error);
                return TCopyStep::Failed;
            }
            if (got == 0 && run_.sourceStream) {
                run_.sourceEnded = true;
                // An interrupt may have stopped the stream's writer: that end is no end.
                if (progress_->SetPercent(percent, QString::number(percent) + QLatin1Char('%')) ==
                    TProgressAnswer::Stop)
                    return Cancelled();
                break;
            }
            // A source that ended before its size said.
            if (got == 0) {
                Finish();
                ShowReadFailure(port_, source_.Path(), TFileError{});
                return TCopyStep::Failed;
            }
            // A stream is followed in the piece it was written to, having no bytes to read again.
            const qint64 followed = run_.sourceStream ? destinationPosition : sourcePosition;
            if (follower && !follower->Moved(static_cast<off_t>(followed), got)) {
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
            percent = RoundedPercent(run_.sourceStream ? moved : done, total);
            progress_->SetBytes(moved, total);
            ReportOperation(moved);
            if (progress_->SetPercent(percent, QString::number(percent) + QLatin1Char('%')) ==
                TProgressAnswer::Stop)
                return Cancelled();
            port_.ProcessMessages();
        }
        // A full stretch of a stream: whether another follows shows only by reading on.
        if (run_.sourceStream && !run_.sourceEnded && run_.ahead.isEmpty()) {
            switch (ReadAhead(port_, *progress_, percent, source_, run_, error)) {
            case TAhead::Read:
                break;
            case TAhead::Stopped:
                return Cancelled();
            case TAhead::ReadFailed:
                Finish();
                ShowReadFailure(port_, source_.Path(), error);
                return TCopyStep::Failed;
            }
        }
        progress_->SetPercent(100, QStringLiteral("100%"));
        port_.ProcessMessages();
        Finish();
        run_.bytesBefore += moved;
        return TCopyStep::Done;
    }

private:
    // Writes up to `most` bytes of what was read ahead of this stretch.
    bool WriteAhead(qint64 most, size_t& got, TFileError& error) {
        const auto count = static_cast<qsizetype>(std::min<qint64>(most, run_.ahead.size()));
        if (!WriteAll(destination_.Fd(), run_.ahead.constData(), static_cast<size_t>(count), error))
            return false;
        run_.ahead.remove(0, count);
        got = static_cast<size_t>(count);
        return true;
    }

    TCopyStep Cancelled() {
        Finish();
        ShowCanceledByUser(port_);
        return TCopyStep::Cancelled;
    }

    // The reader of a stream gone ends the copy quietly. A stretch from or to a stream cannot be
    // written again, its bytes having passed; any other may be tried again.
    TCopyStep WriteFailed(const QString& caption, const TFileError& error) {
        if (error.code == EPIPE) {
            Finish();
            return TCopyStep::OutputClosed;
        }
        if (!run_.sourceStream && !run_.destinationStream)
            return OfferRetry(caption, error);
        Finish();
        port_.MsgBox(
            TFileError::OnFile(LangText(StringId::CannotWriteFile), destination_.Path(), error.code)
                .text,
            ErrorCaption(), MsgFlags::ErrorOk);
        return TCopyStep::Failed;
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
    // For the first attempt alone: a retry finds the source wherever the failed one left it.
    qint64 freshSize = std::exchange(run.sourceFreshSize, -1);
    if (!run.follower && (run.checksum || run.pieceDigests || run.wholeDigest)) {
        try {
            run.follower = std::make_unique<THashFollower>(
                THashFollower::TWants{run.checksum, run.wholeDigest});
        } catch (const std::system_error& error) {
            // No thread to be had (a process or memory limit): said, before any byte moves.
            return ShowFailure(port, ErrorTextOr(error.code().value(), StringId::ErrorOccurred));
        }
    }
    // A stream's bytes pass once: they are read back from the destination just written.
    const TWorkFile& followed = run.sourceStream ? destination : source;
    if (TFileError error; run.follower && !run.follower->BeginCopy(followed.Fd(), followed.Path(),
                                                                   run.pieceDigests, error)) {
        run.follower.reset();
        ShowReadFailure(port, followed.Path(), error);
        return TOutcome::Failed;
    }
    for (bool retry = false;; retry = true) {
        if (retry && run.follower)
            run.follower->Rewind();
        TCopyAttempt attempt(port, source, destination, run);
        const TCopyStep step = attempt.Run(caption, sourceStart, destinationStart, destinationEnd,
                                           std::exchange(freshSize, -1));
        if (step == TCopyStep::Retry)
            continue;
        if (step == TCopyStep::Done) {
            if (run.follower)
                run.follower->EndCopy();
            return TOutcome::Done;
        }
        // The values are of no use now, and the thread stops before the files close.
        run.follower.reset();
        return step == TCopyStep::Cancelled      ? TOutcome::Cancelled
               : step == TCopyStep::OutputClosed ? TOutcome::OutputClosed
                                                 : TOutcome::Failed;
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

TOutcome LookAhead(TUserPort& port, TWorkFile& source, const QString& caption, TCopyRun& run) {
    if (!run.ahead.isEmpty() || run.sourceEnded)
        return TOutcome::Done;
    const std::unique_ptr<TProgressWindow> progress =
        port.OpenProgress(caption, LangText(StringId::Abort));
    TFileError error;
    const TAhead ahead = ReadAhead(port, *progress, 0, source, run, error);
    progress->Close();
    port.ProcessMessages();
    switch (ahead) {
    case TAhead::Read:
        break;
    case TAhead::Stopped:
        return ShowCanceledByUser(port);
    case TAhead::ReadFailed:
        ShowReadFailure(port, source.Path(), error);
        return TOutcome::Failed;
    }
    return TOutcome::Done;
}
