#include "base/files/FdIo.h"

#include "base/files/FileError.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>

bool ReadSome(int fd, char* buffer, size_t length, size_t& got, TFileError& error) {
    for (;;) {
        const ssize_t count = ::read(fd, buffer, length);
        if (count >= 0) {
            got = static_cast<size_t>(count);
            return true;
        }
        if (errno != EINTR) {
            error = TFileError::System(errno);
            return false;
        }
    }
}

bool WriteAll(int fd, const char* data, size_t length, TFileError& error) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = TFileError::System(written < 0 ? errno : ENOSPC);
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

bool WaitForInput(int fd, int timeoutMs) {
    pollfd wanted{fd, POLLIN, 0};
    return ::poll(&wanted, 1, timeoutMs) > 0;
}

namespace {
// The errors by which copy_file_range says that these two files are not for it.
bool KernelCannotCopy(int code) {
    return code == EXDEV || code == EINVAL || code == ENOSYS || code == EOPNOTSUPP ||
           code == EBADF || code == ETXTBSY || code == EPERM;
}

// The refusals, of sharing or of the kernel's copy, that hold for any two files of the same two
// filesystems; the others (a range, a file's flags) are the files' own.
bool FilesystemsCannot(int code) {
    return code == EXDEV || code == EOPNOTSUPP || code == ENOTTY || code == ENOSYS;
}

// The errors of copy_file_range and of sharing that come from the writing side. Any other
// refusal to share only means that these bytes are copied instead.
bool IsWriteError(int code) {
    return code == ENOSPC || code == EIO || code == EFBIG || code == EDQUOT;
}

// The most one step takes when time does not matter, below the kernel's limit for one call.
constexpr size_t kMostPerStep = size_t{1} << 30;
// How much larger than the last step the next may be, should one fast step flatter the rate.
constexpr size_t kMostGrowth = 16;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

TFdCopy::TFdCopy(size_t bufferBytes, TBytesSeen onBytes, TCopyWays* ways)
    : bufferBytes_(bufferBytes), onBytes_(std::move(onBytes)), ways_(ways ? ways : &ownWays_) {}

void TFdCopy::Know(const TKnown& known) {
    known_ = known;
    inAt_ = known.inOffset;
    outAt_ = known.outOffset;
}

bool TFdCopy::Step(int in, int out, size_t length, size_t& moved, TFileError& error) {
    writeFailed_ = false;
    moved = 0;
    if (length == 0)
        return true;
    if (!learned_)
        LearnWays(in, out);
    TTry tried =
        mayShare_ && ways_->mayShare ? ShareStep(in, out, length, moved, error) : TTry::Declined;
    // The kernel's copy never shows the bytes.
    if (tried == TTry::Declined && !onBytes_ && inKernel_ && ways_->inKernel &&
        (ways_->kernelOffBlock || OutOffset(out) % static_cast<off_t>(ways_->blockBytes) == 0))
        tried = KernelStep(in, out, length, moved, error);
    const bool done =
        tried == TTry::Declined ? BufferStep(in, out, length, moved, error) : tried == TTry::Done;
    // Every way moves both offsets by what it moved; after a failure they are asked again.
    if (done && inAt_ >= 0 && outAt_ >= 0) {
        inAt_ += static_cast<off_t>(moved);
        outAt_ += static_cast<off_t>(moved);
    } else {
        inAt_ = outAt_ = -1;
    }
    return done;
}

void TFdCopy::LearnWays(int in, int out) {
    learned_ = true;
    struct stat source {};
    struct stat target {};
    if (known_) {
        source.st_size = known_->sourceBytes;
        source.st_dev = known_->from;
        target.st_dev = known_->to;
    } else if (::fstat(in, &source) != 0 || ::fstat(out, &target) != 0) {
        // Nothing to tell these filesystems by: this copy learns for itself, and copies.
        ways_ = &ownWays_;
        mayShare_ = false;
        return;
    }
    sourceBytes_ = source.st_size;
    if (ways_->learned && ways_->from == source.st_dev && ways_->to == target.st_dev)
        return;
    *ways_ = TCopyWays{};
    ways_->learned = true;
    ways_->from = source.st_dev;
    ways_->to = target.st_dev;
    struct statfs volume {};
    if (::fstatfs(out, &volume) != 0 || volume.f_bsize <= 0) {
        ways_->mayShare = false;
        return;
    }
    ways_->blockBytes = static_cast<size_t>(volume.f_bsize);
    // btrfs writes the destination's block back before every kernel copy that starts inside
    // it, before it finds that nothing can be shared: a join of floppy-sized pieces took twice
    // as long as reading and writing.
    ways_->kernelOffBlock = volume.f_type != BTRFS_SUPER_MAGIC;
}

bool TFdCopy::ToEnd(int in, int out, TFileError& error) {
    timed_ = false; // no window waits between these steps
    for (size_t moved = 1; moved > 0;)
        if (!Step(in, out, kMostPerStep, moved, error))
            return false;
    return true;
}

TFdCopy::TTry TFdCopy::ShareStep(int in, int out, size_t& length, size_t& moved,
                                 TFileError& error) {
    const size_t blockBytes = ways_->blockBytes;
    const off_t from = InOffset(in);
    const off_t to = OutOffset(out);
    const auto block = static_cast<off_t>(blockBytes);
    // Both positions move on together, so offsets that differ within a block never reach a
    // boundary at the same time: the whole copy is bytes.
    if (from < 0 || to < 0 || from % block != to % block) {
        mayShare_ = false;
        return TTry::Declined;
    }
    // Up to the next boundary the bytes are copied.
    if (from % block != 0) {
        length = std::min(length, static_cast<size_t>(block - from % block));
        return TTry::Declined;
    }
    // Measured at the first step; a source that changed since is found by the share's refusal
    // or by the byte copy's end.
    if (from >= sourceBytes_)
        return TTry::Declined; // the byte copy tells that the source has ended
    const size_t paced = std::max(StepBytes(ways_->sharePace), blockBytes);
    const size_t whole = paced - paced % blockBytes;
    size_t count = std::min(length, whole);
    const auto rest = static_cast<size_t>(sourceBytes_ - from);
    // The source's last block may be shared though it is partial, where it also ends the
    // destination: anywhere else its zeros behind the source's end would cover bytes. Any other
    // step ends on a boundary, and the part of a stretch short of one is copied.
    struct stat target {};
    if (count >= rest &&
        (rest % blockBytes == 0 ||
         (::fstat(out, &target) == 0 && to + static_cast<off_t>(rest) >= target.st_size)))
        count = rest;
    else
        count = std::min(count, rest) / blockBytes * blockBytes;
    if (count == 0)
        return TTry::Declined;
    const auto start = std::chrono::steady_clock::now();
    file_clone_range range{};
    range.src_fd = in;
    range.src_offset = static_cast<__u64>(from);
    range.src_length = count;
    range.dest_offset = static_cast<__u64>(to);
    while (::ioctl(out, FICLONERANGE, &range) != 0) {
        if (errno == EINTR)
            continue;
        if (IsWriteError(errno)) {
            writeFailed_ = true;
            error = TFileError::System(errno);
            return TTry::Failed;
        }
        mayShare_ = false;
        if (FilesystemsCannot(errno))
            ways_->mayShare = false;
        return TTry::Declined;
    }
    if (onBytes_ && !ShowSource(in, from, count, error))
        return TTry::Failed;
    const auto step = static_cast<off_t>(count);
    if (::lseek(in, from + step, SEEK_SET) < 0 || ::lseek(out, to + step, SEEK_SET) < 0) {
        error = TFileError::System(errno);
        return TTry::Failed;
    }
    if (count == whole)
        Measure(ways_->sharePace, count, SecondsSince(start));
    moved = count;
    return TTry::Done;
}

TFdCopy::TTry TFdCopy::KernelStep(int in, int out, size_t length, size_t& moved,
                                  TFileError& error) {
    TCopyPace& pace = ways_->kernelPace;
    const size_t paced = StepBytes(pace);
    const size_t count = std::min(length, paced);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, count, 0);
        if (copied >= 0) {
            moved = static_cast<size_t>(copied);
            if (count == paced)
                Measure(pace, moved, SecondsSince(start));
            return TTry::Done;
        }
        if (errno == EINTR)
            continue;
        if (!KernelCannotCopy(errno)) {
            writeFailed_ = IsWriteError(errno);
            error = TFileError::System(errno);
            return TTry::Failed;
        }
        inKernel_ = false;
        if (FilesystemsCannot(errno))
            ways_->inKernel = false;
        return TTry::Declined;
    }
}

bool TFdCopy::BufferStep(int in, int out, size_t length, size_t& moved, TFileError& error) {
    char* buffer = Buffer();
    if (!ReadSome(in, buffer, std::min(length, bufferBytes_), moved, error))
        return false;
    if (!WriteAll(out, buffer, moved, error)) {
        writeFailed_ = true;
        return false;
    }
    if (onBytes_ && moved > 0)
        onBytes_(buffer, moved);
    return true;
}

bool TFdCopy::ShowSource(int in, off_t from, size_t count, TFileError& error) {
    char* buffer = Buffer();
    while (count > 0) {
        const ssize_t got = ::pread(in, buffer, std::min(count, bufferBytes_), from);
        if (got < 0 && errno == EINTR)
            continue;
        // A source cut short since it was shared: no system error to tell.
        if (got <= 0) {
            error = got < 0 ? TFileError::System(errno) : TFileError{};
            return false;
        }
        onBytes_(buffer, static_cast<size_t>(got));
        from += got;
        count -= static_cast<size_t>(got);
    }
    return true;
}

size_t TFdCopy::StepBytes(const TCopyPace& pace) const {
    if (!timed_)
        return kMostPerStep;
    return pace.steps < kFirstSteps ? bufferBytes_ : pace.nextBytes;
}

void TFdCopy::Measure(TCopyPace& pace, size_t bytes, double seconds) {
    ++pace.steps;
    const double fits = static_cast<double>(bytes) / std::max(seconds, 1e-6) * kStepSeconds;
    const size_t most = std::max(bufferBytes_, std::min(kMostPerStep, bytes * kMostGrowth));
    pace.nextBytes = static_cast<size_t>(
        std::clamp(fits, static_cast<double>(bufferBytes_), static_cast<double>(most)));
}

char* TFdCopy::Buffer() {
    if (!buffer_)
        buffer_.reset(new char[bufferBytes_]);
    return buffer_.get();
}
