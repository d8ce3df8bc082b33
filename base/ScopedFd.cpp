#include "base/ScopedFd.h"

#include <cerrno>
#include <unistd.h>

void TScopedFd::Reset(int fd) {
    // Linux frees the descriptor even when close fails, so it is never closed twice.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

int TScopedFd::Close() {
    if (fd_ < 0)
        return 0;
    return ::close(Release()) == 0 ? 0 : errno;
}
