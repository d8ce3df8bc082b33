/*
 * Runs the follower's commands on a thread of its own. The caller's methods queue commands under
 * mutex_ through Push, and Moved and Settle then wait on progress_. Run takes each command off the
 * queue and hands it to Carry outside the lock. Fold reads each stretch back with pread, updates
 * the CRC, the whole digest and the piece digest, and counts the bytes in Folded so that a waiting
 * Moved can go on. A failed read sets failed_, empties the queue and wakes every waiter.
 */
#include "engine/copy/HashFollower.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

// buffer_ is allocated only without a lane, since Fold otherwise reads into the lane's blocks.
// thread_ is initialised last because it is declared last, so Run starts only once everything it
// touches exists.
THashFollower::THashFollower(TWants wants)
    : wants_(wants), lane_(wants.wholeDigest ? std::make_unique<TDigestLane>() : nullptr),
      buffer_(lane_ ? nullptr : new char[kBlockBytes]), thread_([this] { Run(); }) {}

THashFollower::~THashFollower() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the mutex so that Run's wait cannot miss it. A Fold already running sees the
        // atomic flag between blocks and returns early.
        stop_ = true;
    }
    work_.notify_all();
    thread_.join();
}

bool THashFollower::BeginCopy(int fd, const QString& path, bool pieceDigest, TFileError& error) {
    TCommand command;
    command.kind = TKind::Begin;
    // The duplicate lets the copy close its own descriptor. pread below leaves the shared file
    // offset untouched, so the copy's own reads are not disturbed.
    command.fd.Reset(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!command.fd.IsValid()) {
        error = TFileError::System(errno);
        return false;
    }
    command.path = path;
    command.pieceDigest = pieceDigest;
    Push(std::move(command));
    return true;
}

bool THashFollower::Moved(off_t from, size_t count) {
    TCommand command;
    command.from = from;
    command.count = count;
    Push(std::move(command));
    std::unique_lock lock(mutex_);
    // For example, with kBehindBytes at 32 MiB, if 48 MiB have been announced and 10 MiB folded,
    // then 38 MiB is outstanding and the copy waits until 16 MiB are folded. After a failure, Push
    // counts nothing more and failed_ ends the wait.
    progress_.wait(lock, [&] { return failed_ || bytesAnnounced_ - bytesFolded_ <= kBehindBytes; });
    return !failed_;
}

void THashFollower::Rewind() {
    TCommand command;
    command.kind = TKind::Rewind;
    Push(std::move(command));
}

void THashFollower::EndCopy() {
    TCommand command;
    command.kind = TKind::End;
    Push(std::move(command));
}

bool THashFollower::Settle() {
    std::unique_lock lock(mutex_);
    // unfinished_ counts every command, Begin and End included. A failure sets it to 0, so this
    // returns at once.
    progress_.wait(lock, [&] { return failed_ || unfinished_ == 0; });
    return !failed_;
}

QList<QByteArray> THashFollower::TakePieceDigests() {
    return std::exchange(pieceDigests_, {});
}

QByteArray THashFollower::WholeDigest() const {
    // Final is taken on a copy, so whole_ goes on taking bytes.
    TSha256 sofar;
    sofar.CopyFrom(whole_);
    return sofar.Final();
}

void THashFollower::Push(TCommand command) {
    {
        const std::lock_guard lock(mutex_);
        // After a failure nothing more is folded; Moved and Settle say so.
        if (failed_)
            return;
        ++unfinished_;
        bytesAnnounced_ += command.count;
        commands_.push_back(std::move(command));
    }
    work_.notify_one();
}

void THashFollower::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stop_ || !commands_.empty(); });
        if (stop_)
            return;
        TCommand command = std::move(commands_.front());
        commands_.pop_front();
        // The lock is released while the command runs, so Push can keep queueing and Moved can
        // keep waiting.
        lock.unlock();
        const bool carried = Carry(command);
        lock.lock();
        --unfinished_;
        // A stop also makes Fold return false, but that is not taken as a failure. A real failure
        // drops all queued work so that Settle and Moved wake at once.
        if (!carried && !stop_) {
            failed_ = true;
            unfinished_ = 0;
            commands_.clear();
        }
        progress_.notify_all();
    }
}

bool THashFollower::Carry(TCommand& command) {
    switch (command.kind) {
    case TKind::Begin:
        fd_ = std::move(command.fd);
        path_ = command.path;
        pieceDigest_ = command.pieceDigest;
        if (pieceDigest_)
            FinalPiece(); // starts afresh
        // These snapshots are what Rewind restores.
        crcAtBegin_ = crc_;
        if (wants_.wholeDigest)
            wholeAtBegin_.CopyFrom(whole_);
        return true;
    case TKind::Range:
        return Fold(command.from, command.count);
    case TKind::Rewind:
        crc_ = crcAtBegin_;
        if (wants_.wholeDigest)
            whole_.CopyFrom(wholeAtBegin_);
        if (pieceDigest_)
            FinalPiece();
        return true;
    case TKind::End:
        if (pieceDigest_)
            pieceDigests_ << FinalPiece();
        fd_.Reset(); // a piece is not held open behind the copy's back
        return true;
    }
    return true;
}

bool THashFollower::Fold(off_t from, size_t count) {
    while (count > 0) {
        if (stop_)
            return false;
        char* const block = lane_ ? lane_->Acquire() : buffer_.get();
        const ssize_t got = ::pread(fd_.Get(), block, std::min(count, kBlockBytes), from);
        if (got < 0 && errno == EINTR)
            continue;
        // The copy moved these bytes, so a source that has fewer now was cut short meanwhile.
        if (got <= 0) {
            // When got is 0, the code stays 0, which Failure reports as a source that ended early.
            failure_ = got < 0 ? TFileError::System(errno) : TFileError{};
            failedPath_ = path_;
            return false;
        }
        const auto length = static_cast<size_t>(got);
        // The lane starts on the block first, so that both digests run at once.
        if (pieceDigest_ && lane_)
            lane_->Submit(block, length);
        else if (pieceDigest_)
            piece_.Update(block, length);
        if (wants_.crc)
            crc_ = Crc32Update(block, length, crc_);
        if (wants_.wholeDigest)
            whole_.Update(block, length);
        from += got;
        count -= length;
        // Counted per block, so a waiting Moved is released block by block.
        Folded(length);
    }
    return true;
}

QByteArray THashFollower::FinalPiece() {
    if (!lane_)
        return piece_.Final();
    lane_->Drain();
    return lane_->Digest().Final();
}

void THashFollower::Folded(size_t count) {
    {
        const std::lock_guard lock(mutex_);
        bytesFolded_ += count;
    }
    progress_.notify_all();
}
