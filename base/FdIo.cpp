#include "base/FdIo.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

ssize_t KernelCopy(int in, int out, size_t length, bool& usable) {
    for (;;) {
        const ssize_t moved = ::copy_file_range(in, nullptr, out, nullptr, length, 0);
        if (moved >= 0)
            return moved;
        if (errno == EINTR)
            continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
            errno == EBADF || errno == ETXTBSY || errno == EPERM)
            usable = false;
        return -1;
    }
}

ssize_t ReadSome(int fd, char* buffer, size_t length) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, length);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

int WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        data += written;
        length -= static_cast<size_t>(written);
    }
    return 0;
}
