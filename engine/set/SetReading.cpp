#include "engine/set/SetReading.h"

#include "base/files/FdIo.h"
#include "base/files/FileError.h"
#include "base/files/FilePaths.h"
#include "base/files/FolderBounds.h"
#include "base/files/ScopedFd.h"
#include "base/files/WholeFile.h"
#include "base/port/UserPort.h"
#include "engine/OperationMessages.h"
#include "engine/checksum/Crc32.h"
#include "engine/checksum/Sha256.h"
#include "engine/set/JoinSet.h"
#include "i18n/Language.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace {
// Small enough that each block is still in the processor's cache when the second and third
// consumer fold it.
constexpr size_t kBlockBytes = 256 * 1024;

class TSetReader {
public:
    TSetReader(TUserPort& port, const TSetReadingWants& wants)
        : port_(port), wants_(wants),
          readBytes_(wants.pieceDigests || wants.wholeDigest || wants.crc) {
        if (readBytes_)
            buffer_.reset(new char[kBlockBytes]);
    }

    // Reads one piece, which must lie in `folder`; Cancelled when the user stopped it.
    TOutcome Read(const QString& path, const TFolderBounds& folder, TPieceReading& piece) {
        // Non-blocking, so that a pipe put where a piece belongs cannot hang the open.
        const TScopedFd fd(::open(path.toUtf8().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        if (!fd.IsValid() || ::fstat(fd.Get(), &info) != 0) {
            piece.state = errno == ENOENT ? TPieceRead::Missing : TPieceRead::Unreadable;
            piece.error = SystemErrorText(errno);
            return TOutcome::Done;
        }
        if (!S_ISREG(info.st_mode)) {
            piece.state = TPieceRead::Unreadable;
            piece.error = LangText(StringId::NotARegularFile);
            return TOutcome::Done;
        }
        if (QString realPath; !folder.Hold(fd.Get(), path, realPath)) {
            piece.state = TPieceRead::Unreadable;
            piece.error = LeadsOutOfFolderText(path, realPath);
            return TOutcome::Done;
        }
        piece.state = TPieceRead::Read;
        piece.size = info.st_size;
        if (!readBytes_)
            return TOutcome::Done;
        ::posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
        const auto progress = port_.OpenProgress(FileNameOf(path), LangText(StringId::Abort));
        qint64 done = 0;
        int percent = -1;
        TProgressAnswer answer = TProgressAnswer::GoOn;
        for (;;) {
            if (answer == TProgressAnswer::Stop) {
                progress->Close();
                return ShowCanceledByUser(port_);
            }
            size_t got = 0;
            if (TFileError error; !ReadSome(fd.Get(), buffer_.get(), kBlockBytes, got, error)) {
                piece.state = TPieceRead::Unreadable;
                piece.error = error.text;
                break;
            }
            if (got == 0)
                break;
            Fold(got);
            done += static_cast<qint64>(got);
            if (const int now = static_cast<int>(100 * done / qMax(piece.size, done));
                now != percent) {
                percent = now;
                // The bytes first: a terminal draws its line when the percent arrives.
                progress->SetBytes(done, qMax(piece.size, done));
                answer = progress->SetPercent(percent, QString::number(percent) + QLatin1Char('%'));
            }
            port_.ProcessMessages();
        }
        progress->Close();
        // What was read counts, should the file have changed since it was measured.
        piece.size = done;
        if (wants_.pieceDigests) {
            // Taken in every case, so that the next piece starts afresh.
            const QByteArray digest = pieceHash_.Final();
            if (piece.state == TPieceRead::Read)
                piece.digest = digest;
        }
        return TOutcome::Done;
    }

    // The whole file's values; `complete` says whether every piece went into them.
    void Finish(bool complete, TSetReading& reading) {
        if (!complete)
            return;
        if (wants_.crc)
            reading.crc = Crc32Final(crc_);
        if (wants_.wholeDigest)
            reading.wholeDigest = wholeHash_.Final();
    }

private:
    void Fold(size_t length) {
        if (wants_.pieceDigests)
            pieceHash_.Update(buffer_.get(), length);
        if (wants_.wholeDigest)
            wholeHash_.Update(buffer_.get(), length);
        if (wants_.crc)
            crc_ = Crc32Update(buffer_.get(), length, crc_);
    }

    TUserPort& port_;
    TSetReadingWants wants_;
    bool readBytes_;
    std::unique_ptr<char[]> buffer_;
    TSha256 pieceHash_, wholeHash_;
    std::uint32_t crc_ = Crc32Preset;
};
} // namespace

TOutcome ReadSetPieces(TUserPort& port, const TJoinSet& set, const TSetReadingWants& wants,
                       TSetReading& reading) {
    reading = TSetReading{};
    TSetReader reader(port, wants);
    const TFolderBounds folder(set.folder);
    bool complete = true;
    for (qint32 i = 1; i <= set.pieceCount; ++i) {
        TPieceReading piece;
        if (const TOutcome read = reader.Read(PiecePath(set, i), folder, piece);
            read != TOutcome::Done)
            return read;
        complete = complete && piece.state == TPieceRead::Read;
        reading.pieces << piece;
    }
    reader.Finish(complete, reading);
    return TOutcome::Done;
}
