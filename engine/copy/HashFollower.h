#pragma once

#include "base/files/FileError.h"
#include "base/files/ScopedFd.h"
#include "engine/checksum/Crc32.h"
#include "engine/checksum/Sha256.h"
#include "engine/copy/DigestLane.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <thread>

// Folds the bytes that copies have moved into the CRC-32 and SHA-256 digests on a thread of its
// own, reading each stretch back from the copy's source right after the copy moved it, while it
// is still in the page cache. The copy itself can then stay in the kernel, and the hashing takes
// another core instead of following the copy on the first. One read of each byte serves every
// value asked for; with the whole file's digest, each piece's is folded on a third thread
// (TDigestLane), as two digests on one core take twice the time of one.
//
// The thread stays at most kBehindBytes behind: a copy that gets further ahead waits in Moved,
// for a few milliseconds at most, so a progress window is served as often as without it. Memory
// is one block of kBlockBytes, whatever the size of the files.
//
// Copies are followed in the order they are announced: BeginCopy, Moved for each stretch,
// Rewind when the copy starts over, EndCopy. All of it is carried out in that order on the
// thread; Settle waits until it is done. Destroying the follower stops the thread at once.
class THashFollower {
public:
    struct TWants {
        bool crc = false;         // the CRC-32 of every byte followed
        bool wholeDigest = false; // the SHA-256 of every byte followed
    };

    // The step a followed copy takes at most, so that it never waits long in Moved.
    static constexpr size_t kStepBytes = size_t{16} << 20;
    // How far the thread may be behind when the copy takes its next step.
    static constexpr size_t kBehindBytes = size_t{32} << 20;
    // Small enough that each block is still in the processor's cache for the second and third
    // value folded from it.
    static constexpr size_t kBlockBytes = TDigestLane::kBlockBytes;

    explicit THashFollower(TWants wants);
    ~THashFollower();
    THashFollower(const THashFollower&) = delete;
    THashFollower& operator=(const THashFollower&) = delete;

    // A copy starts reading `fd` (a duplicate is kept, so the copy may close its own; `path` is
    // for messages). With `pieceDigest` its bytes also get a SHA-256 of their own. What the
    // values hold here is what Rewind goes back to. False when the descriptor cannot be kept.
    bool BeginCopy(int fd, const QString& path, bool pieceDigest, TFileError& error);
    // The copy moved `count` bytes of its source from offset `from`. Returns false, at once,
    // when a read of the thread failed (Failure).
    bool Moved(off_t from, size_t count);
    // The copy starts over: the bytes since BeginCopy are taken out again.
    void Rewind();
    // The copy is complete: its own digest, if asked for, joins PieceDigests.
    void EndCopy();

    // Waits until everything announced is folded. False when a read failed.
    bool Settle();
    // What failed: a read error, or (code 0) a source that ended before the bytes copied.
    const TFileError& Failure() const { return failure_; }
    const QString& FailedPath() const { return failedPath_; }

    // The values, after a successful Settle.
    std::uint32_t CrcRegister() const { return crc_; }
    // The digests of the copies that asked for one, in order, since the last call.
    QList<QByteArray> TakePieceDigests();
    // The SHA-256 of every byte so far; the digest goes on.
    QByteArray WholeDigest() const;

private:
    enum class TKind { Begin, Range, Rewind, End };
    struct TCommand {
        TKind kind = TKind::Range;
        TScopedFd fd; // Begin
        QString path; // Begin
        bool pieceDigest = false;
        off_t from = 0;
        size_t count = 0;
    };

    void Push(TCommand command);
    void Run();
    // Carries out one command on the thread; false when a read failed.
    bool Carry(TCommand& command);
    bool Fold(off_t from, size_t count);
    void Folded(size_t count);
    // The piece's digest, once every byte is in; it starts over.
    QByteArray FinalPiece();

    const TWants wants_;

    // Shared with the thread, under mutex_.
    std::mutex mutex_;
    std::condition_variable work_;     // a command arrived, or stop
    std::condition_variable progress_; // a block was folded, a command done, or a read failed
    std::deque<TCommand> commands_;
    size_t unfinished_ = 0;     // commands announced and not yet carried out
    size_t bytesAnnounced_ = 0; // in Moved
    size_t bytesFolded_ = 0;
    bool failed_ = false;
    std::atomic<bool> stop_{false};

    // The thread's own until Settle has seen it finish; failure_ once failed_ is seen.
    TScopedFd fd_;
    QString path_;
    bool pieceDigest_ = false;
    std::uint32_t crc_ = Crc32Preset;
    std::uint32_t crcAtBegin_ = Crc32Preset;
    TSha256 whole_, wholeAtBegin_;
    // A piece's digest: in the lane beside the whole file's, here without it.
    std::unique_ptr<TDigestLane> lane_;
    TSha256 piece_;
    QList<QByteArray> pieceDigests_;
    TFileError failure_;
    QString failedPath_;
    std::unique_ptr<char[]> buffer_; // without a lane, whose blocks are read into otherwise

    std::thread thread_; // last, so that it starts when everything above exists
};
