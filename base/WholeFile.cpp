#include "base/WholeFile.h"

#include "base/AppError.h"
#include "base/FdIo.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {
class TFd {
public:
    explicit TFd(int fd) : fd_(fd) {}
    ~TFd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};
} // namespace

void WriteWholeFile(const QString& path, const QByteArray& data) {
    const QByteArray native = path.toUtf8();
    TFd fd(::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.Get() < 0)
        RaiseFileError(QStringLiteral("Cannot create file"), path, errno);
    if (const int error = WriteAll(fd.Get(), data.constData(), static_cast<size_t>(data.size()));
        error != 0)
        RaiseFileError(QStringLiteral("Cannot write file"), path, error);
    if (::close(fd.Release()) != 0)
        RaiseFileError(QStringLiteral("Cannot write file"), path, errno);
}

QByteArray ReadFileHead(const QString& path, qint64 maxBytes) {
    const QByteArray native = path.toUtf8();
    TFd fd(::open(native.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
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
