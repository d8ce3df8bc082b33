#include "base/files/ScopedFd.h"

#include "base/files/FileError.h"

#include <cerrno>
#include <unistd.h>

void TScopedFd::Reset(int fd) {
    // Linux frees the descriptor even when close fails, so it is never closed twice.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

bool TScopedFd::Close(TFileError& error) {
    if (fd_ < 0 || ::close(Release()) == 0)
        return true;
    error = TFileError::System(errno);
    return false;
}
