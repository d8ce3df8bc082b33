/*
 * Copies a stretch of one open work file into another under a progress window, with an optional
 * running CRC-32 and an offer to retry after write errors. BlockCopy loops over TCopyAttempt
 * objects. Each attempt opens its own progress window, seeks both files, and moves bytes through
 * TFdCopy one step at a time, folding each step's bytes into the shared register when asked. An
 * attempt ends Done, Failed or Retry. Its progress window is closed through Finish before any
 * message box is shown.
 */
#include "engine/BlockCopy.h"

#include "base/FdIo.h"
#include "base/FileError.h"
#include "base/MessageFlags.h"
#include "base/Settings.h"
#include "base/TUserPort.h"
#include "engine/Crc32.h"
#include "engine/OperationMessages.h"
#include "engine/WorkFile.h"
#include "i18n/Language.h"

#include <memory>

qint64 BufferBytesForSetting(qint32 kilobytes) {
    // Example: a setting of 2 gives 4096 bytes, 64 gives 65536, and 5000 is held to 1024 KB.
    return static_cast<qint64>(qBound(4, kilobytes, 1024)) * 1024;
}

QString CopyCaption(StringId operationWord, qint32 pieceNumber) {
    return PlainText(operationWord) + QStringLiteral(" - ") + LangText(StringId::FileWord) +
           QLatin1Char(' ') + QString::number(pieceNumber);
}

namespace {
// Percent of `done` in `total`, rounded to the nearest whole number, halves to even.
int RoundedPercent(qint64 done, qint64 total) {
    // A zero or negative total reads as 0% instead of dividing by zero.
    if (total <= 0)
        return 0;
    const qint64 scaled = done * 100;
    qint64 percent = scaled / total;
    const qint64 twiceRest = 2 * (scaled % total);
    // Example: 1 of 8 scales to 100/8 = 12 rest 4; twice the rest equals 8 and 12 is even, so 12%
    // stays. 3 of 8 gives 37 rest 4 and rounds up to 38%.
    if (twiceRest > total || (twiceRest == total && percent % 2 != 0))
        ++percent;
    return static_cast<int>(percent);
}

enum class TCopyStep { Done, Failed, Retry };

class TCopyAttempt {
public:
    TCopyAttempt(TUserPort& port, TWorkFile& source, TWorkFile& destination, bool checksum,
                 std::uint32_t& crcRegister, TCopyPace& pace)
        : port_(port), source_(source), destination_(destination), checksum_(checksum),
          register_(crcRegister), pace_(pace) {}

    TCopyStep Run(const QString& caption, qint64 sourceStart, qint64 destinationStart,
                  qint64 destinationEnd) {
        const qint64 bufferBytes = BufferBytesForSetting(ReadBufferSizeSetting());
        progress_ = port_.OpenProgress(caption, LangText(StringId::Abort));
        progress_->SetPercent(0, QStringLiteral("0%"));
        port_.ProcessMessages();
        TFileError error;
        qint64 sourceSize = 0;
        if (!source_.Seek(sourceStart, error) || !destination_.Seek(destinationStart, error) ||
            !source_.Size(sourceSize, error))
            return OfferRetry(caption, error);
        // Example: with sourceStart 200, destinationEnd 900 and a 1000-byte source, 1100 exceeds
        // 1000, so total becomes 800.
        const qint64 total =
            sourceStart + destinationEnd <= sourceSize ? destinationEnd : sourceSize - sourceStart;
        progress_->SetBytes(0, total);
        TFdCopy copy(static_cast<size_t>(bufferBytes), FoldInto(), &pace_);
        qint64 sourcePosition = sourceStart;
        qint64 destinationPosition = destinationStart;
        qint64 moved = 0;
        for (;;) {
            // The rest of the stretch; the copy takes a buffer of it, or in the kernel as much
            // as leaves the window its turn.
            qint64 n = sourceSize - sourcePosition;
            // Each step is bounded both by what the source still has and by the end of the
            // destination stretch; less than one byte left ends the loop.
            if (destinationPosition + n > destinationEnd)
                n = destinationEnd - destinationPosition;
            if (n < 1)
                break;
            if (!progress_->IsAlive())
                return Cancelled();
            size_t got = 0;
            const bool ok =
                copy.Step(source_.Fd(), destination_.Fd(), static_cast<size_t>(n), got, error);
            // Only write failures may be retried; this test must come before the branch below,
            // which treats every other failure as final.
            if (!ok && copy.WriteFailed())
                return OfferRetry(caption, error);
            // A read error, or a source that ended before its size said.
            if (!ok || got == 0) {
                Finish();
                port_.MsgBox(ErrorTextOr(ok ? 0 : error.code, StringId::ErrorOccurred),
                             ErrorCaption(), MsgFlags::ErrorOk);
                return TCopyStep::Failed;
            }
            const auto count = static_cast<qint64>(got);
            sourcePosition += count;
            destinationPosition += count;
            moved += count;
            const qint64 done =
                destinationPosition < sourceSize ? destinationPosition : sourcePosition;
            const int percent = RoundedPercent(done, total);
            // The window may have been closed while the step ran, so it is checked again before it
            // is updated.
            if (!progress_->IsAlive())
                return Cancelled();
            progress_->SetPercent(percent, QString::number(percent) + QLatin1Char('%'));
            progress_->SetBytes(moved, total);
            port_.ProcessMessages();
        }
        progress_->SetPercent(100, QStringLiteral("100%"));
        port_.ProcessMessages();
        Finish();
        return TCopyStep::Done;
    }

private:
    // With a checksum, every byte copied goes into the register, in order.
    TFdCopy::TBytesSeen FoldInto() {
        if (!checksum_)
            return {};
        // The lambda holds this and writes through the register reference, so it relies on the
        // attempt outliving the TFdCopy made in Run.
        return [this](const char* bytes, size_t count) {
            register_ = Crc32Update(bytes, count, register_);
        };
    }

    TCopyStep Cancelled() {
        Finish();
        ShowCanceledByUser(port_);
        return TCopyStep::Failed;
    }

    // A write error (or one positioning the files): the stretch may be tried again.
    TCopyStep OfferRetry(const QString& caption, const TFileError& error) {
        Finish();
        const int answer = port_.MsgBox(ErrorTextOr(error.code, StringId::CanceledByUser), caption,
                                        MsgFlags::ErrorRetryCancel, TAsk::RetryOrCancel);
        return answer == MsgAnswer::Retry ? TCopyStep::Retry : TCopyStep::Failed;
    }

    void Finish() {
        // The pointer is reset, so a later call does nothing; the window is always closed before a
        // message box appears.
        if (progress_) {
            progress_->Close();
            progress_.reset();
            port_.ProcessMessages();
        }
    }

    TUserPort& port_;
    TWorkFile& source_;
    TWorkFile& destination_;
    bool checksum_;
    std::uint32_t& register_;
    TCopyPace& pace_;
    std::unique_ptr<TProgressWindow> progress_;
};
} // namespace

bool BlockCopy(TUserPort& port, TWorkFile& source, TWorkFile& destination, const QString& caption,
               qint64 sourceStart, qint64 destinationStart, qint64 destinationEnd, bool checksum,
               std::uint32_t& crcRegister, TCopyPace& pace) {
    const std::uint32_t registerAtEntry = crcRegister;
    for (;;) {
        // Every attempt restarts from the register as it was on entry, so bytes folded in during a
        // failed try are not counted twice.
        crcRegister = registerAtEntry;
        TCopyAttempt attempt(port, source, destination, checksum, crcRegister, pace);
        switch (attempt.Run(caption, sourceStart, destinationStart, destinationEnd)) {
        case TCopyStep::Done:
            return true;
        case TCopyStep::Failed:
            return false;
        case TCopyStep::Retry:
            continue;
        }
    }
}
