#include "base/FdIo.h"

#include "base/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool KernelCopy(int in, int out, size_t length, size_t& moved, bool& usable, TFileError& error) {
    for (;;) {
        const ssize_t count = ::copy_file_range(in, nullptr, out, nullptr, length, 0);
        if (count >= 0) {
            moved = static_cast<size_t>(count);
            return true;
        }
        if (errno == EINTR)
            continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
            errno == EBADF || errno == ETXTBSY || errno == EPERM)
            usable = false;
        error = TFileError::System(errno);
        return false;
    }
}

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
