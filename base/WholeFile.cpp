/*
 * A whole-file write and a bounded read on raw descriptors, with each failure turned into a
 * TFileError that names the path and the system's reason. The result of closing counts as part of
 * writing, and the read refuses anything but a regular file.
 */
#include "base/WholeFile.h"

#include "base/FdIo.h"
#include "base/FileError.h"
#include "base/ScopedFd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

bool WriteWholeFile(const QString& path, const QByteArray& data, TFileError& error) {
    const QByteArray native = path.toUtf8();
    TScopedFd fd(
        ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.IsValid()) {
        error = TFileError::OnFile(QStringLiteral("Cannot create file"), path, errno);
        return false;
    }
    if (!WriteAll(fd.Get(), data.constData(), static_cast<size_t>(data.size()), error) ||
        !fd.Close(error)) {
        // Keeps the code set by WriteAll or Close and adds the file's name to it.
        error = TFileError::OnFile(QStringLiteral("Cannot write file"), path, error.code);
        return false;
    }
    return true;
}

bool ReadFileHead(const QString& path, qint64 maxBytes, QByteArray& data, TFileError& error) {
    const QByteArray native = path.toUtf8();
    // Non-blocking, so that opening a pipe cannot wait for a writer.
    const TScopedFd fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsValid()) {
        error = TFileError::OnFile(QStringLiteral("Cannot open file"), path, errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        error = TFileError::OnFile(QStringLiteral("Cannot open file"), path, errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = TFileError::Problem(
            QStringLiteral("Cannot open file %1: not a regular file").arg(path));
        return false;
    }
    // One byte over the limit: with maxBytes 1000, a file of 1001 or more bytes comes back 1001
    // long, which tells the caller it is too large.
    data = QByteArray(maxBytes + 1, Qt::Uninitialized);
    qint64 total = 0;
    while (total < data.size()) {
        size_t got = 0;
        if (!ReadSome(fd.Get(), data.data() + total, static_cast<size_t>(data.size() - total), got,
                      error)) {
            error = TFileError::OnFile(QStringLiteral("Cannot read file"), path, error.code);
            return false;
        }
        // End of file came before the buffer filled.
        if (got == 0)
            break;
        total += static_cast<qint64>(got);
    }
    data.truncate(total);
    return true;
}
