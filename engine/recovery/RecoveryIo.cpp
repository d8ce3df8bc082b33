/*
 * Thin POSIX wrappers the recovery code uses for file access: opening a regular file for reading
 * along with its size, reading and writing at an offset until the whole length is handled, and
 * creating a new temporary file. Each one reports a failure by filling a TFileError that names the
 * path and returning false. The open and create calls hand the descriptor back through a
 * TScopedFd, which is reset when they fail.
 */
#include "engine/recovery/RecoveryIo.h"

#include "base/files/FileError.h"
#include "engine/copy/FileHelpers.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool OpenForReading(const QString& path, TScopedFd& fd, qint64& size, TFileError& error) {
    // Non-blocking, so that a pipe put in a piece's place cannot hang the open.
    fd.Reset(::open(path.toUtf8().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    // Because of short-circuiting, fstat runs only after a successful open, so errno comes from
    // whichever call failed.
    if (!fd.IsValid() || ::fstat(fd.Get(), &info) != 0) {
        error = TFileError::OnFile(QStringLiteral("Cannot open file"), path, errno);
        fd.Reset();
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = TFileError::Problem(
            QStringLiteral("Cannot open file %1: not a regular file").arg(path));
        fd.Reset();
        return false;
    }
    size = info.st_size;
    return true;
}

bool ReadAt(int fd, qint64 offset, char* buffer, size_t length, size_t& got, const QString& path,
            TFileError& error) {
    got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd, buffer + got, length - got, off_t(offset) + off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = TFileError::OnFile(QStringLiteral("Cannot read file"), path, errno);
            return false;
        }
        // Zero bytes means end of file, so the call returns true with `got` short: asking for 100
        // bytes 50 bytes before the end gives got 50.
        if (n == 0)
            break;
        got += size_t(n);
    }
    return true;
}

bool WriteAt(int fd, qint64 offset, const char* data, size_t length, const QString& path,
             TFileError& error) {
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pwrite(fd, data + done, length - done, off_t(offset) + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns zero bytes would make this loop spin forever, so it is reported as
        // a full disk.
        if (n <= 0) {
            error = TFileError::OnFile(QStringLiteral("Cannot write file"), path,
                                       n < 0 ? errno : ENOSPC);
            return false;
        }
        done += size_t(n);
    }
    return true;
}

bool CreateTemporaryIn(const QString& folder, TScopedFd& fd, QString& path, TFileError& error) {
    // Only a name clash retries, each time with a fresh name, up to 100 times. Any other error
    // stops at once and is reported with the name that failed.
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = NewTemporaryPath(folder);
        fd.Reset(::open(path.toUtf8().constData(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (fd.IsValid())
            return true;
        if (errno != EEXIST)
            break;
    }
    error = TFileError::OnFile(QStringLiteral("Cannot create file"), path, errno);
    return false;
}
