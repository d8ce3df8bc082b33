/*
 * Descriptor I/O that retries on EINTR, and TFdCopy, whose steps use copy_file_range until the
 * kernel declines these files and from then on a lazily allocated buffer. Each step clears
 * WriteFailed first, so it describes only the latest step. ToEnd repeats steps until one of them
 * moves nothing.
 */
#include "base/FdIo.h"

#include "base/FileError.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool ReadSome(int fd, char* buffer, size_t length, size_t& got, TFileError& error) {
    for (;;) {
        const ssize_t count = ::read(fd, buffer, length);
        if (count >= 0) {
            got = static_cast<size_t>(count);
            return true;
        }
        // EINTR means nothing was read, so the same read is tried again.
        if (errno != EINTR) {
            error = TFileError::System(errno);
            return false;
        }
    }
}

bool WriteAll(int fd, const char* data, size_t length, TFileError& error) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        // Interrupted before anything was written: retry without moving on.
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

namespace {
// The errors by which copy_file_range says that these two files are not for it.
bool KernelCannotCopy(int code) {
    return code == EXDEV || code == EINVAL || code == ENOSYS || code == EOPNOTSUPP ||
           code == EBADF || code == ETXTBSY || code == EPERM;
}

// The errors of copy_file_range that come from the writing side.
bool IsWriteError(int code) {
    return code == ENOSPC || code == EIO || code == EFBIG || code == EDQUOT;
}
} // namespace

TFdCopy::TFdCopy(size_t bufferBytes, bool throughBuffer)
    : bufferBytes_(bufferBytes), inKernel_(!throughBuffer) {}

bool TFdCopy::Step(int in, int out, size_t length, size_t& moved, TFileError& error) {
    writeFailed_ = false;
    while (inKernel_) {
        const ssize_t count = ::copy_file_range(in, nullptr, out, nullptr, length, 0);
        if (count >= 0) {
            moved = static_cast<size_t>(count);
            return true;
        }
        if (errno == EINTR)
            continue;
        // Any other error is a real failure of this step and is returned, not tried another way.
        if (!KernelCannotCopy(errno)) {
            writeFailed_ = IsWriteError(errno);
            error = TFileError::System(errno);
            return false;
        }
        // This leaves the loop, and this step and every later one of this object go through the
        // buffer.
        inKernel_ = false;
    }
    if (!buffer_)
        buffer_.reset(new char[bufferBytes_]);
    if (!ReadSome(in, buffer_.get(), std::min(length, bufferBytes_), moved, error))
        return false;
    if (!WriteAll(out, buffer_.get(), moved, error)) {
        writeFailed_ = true;
        return false;
    }
    return true;
}

bool TFdCopy::ToEnd(int in, int out, TFileError& error) {
    // As much as the kernel takes at once; the buffer limits each read and write.
    constexpr size_t kMostPerStep = size_t{1} << 30;
    // moved starts at 1 so that the first step runs; a step that moves 0 bytes ends the copy.
    for (size_t moved = 1; moved > 0;)
        if (!Step(in, out, kMostPerStep, moved, error))
            return false;
    return true;
}
