#include "base/WholeFile.h"

#include "base/AppError.h"
#include "base/FdIo.h"
#include "base/ScopedFd.h"

#include <cerrno>
#include <fcntl.h>

void WriteWholeFile(const QString& path, const QByteArray& data) {
    const QByteArray native = path.toUtf8();
    TScopedFd fd(
        ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.IsValid())
        RaiseFileError(QStringLiteral("Cannot create file"), path, errno);
    if (const int error = WriteAll(fd.Get(), data.constData(), static_cast<size_t>(data.size()));
        error != 0)
        RaiseFileError(QStringLiteral("Cannot write file"), path, error);
    if (const int error = fd.Close(); error != 0)
        RaiseFileError(QStringLiteral("Cannot write file"), path, error);
}

QByteArray ReadFileHead(const QString& path, qint64 maxBytes) {
    const QByteArray native = path.toUtf8();
    const TScopedFd fd(::open(native.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsValid())
        RaiseFileError(QStringLiteral("Cannot open file"), path, errno);
    QByteArray data(maxBytes + 1, Qt::Uninitialized);
    qint64 total = 0;
    while (total < data.size()) {
        const ssize_t got =
            ReadSome(fd.Get(), data.data() + total, static_cast<size_t>(data.size() - total));
        if (got < 0)
            RaiseFileError(QStringLiteral("Cannot read file"), path, errno);
        if (got == 0)
            break;
        total += got;
    }
    data.truncate(total);
    return data;
}
