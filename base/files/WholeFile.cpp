/*
 * Writes a file in one go, reads the head of a regular file, and checks that a file opened by name
 * lies inside a folder once symlinks are resolved. A failure fills the caller's TFileError with a
 * sentence naming the path. ReadFileHead runs LiesWithinFolder on the descriptor it already holds,
 * so the check and the read concern the same file.
 */
#include "base/files/WholeFile.h"

#include "base/files/FdIo.h"
#include "base/files/FileError.h"
#include "base/files/ScopedFd.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool WriteWholeFile(const QString& path, const QByteArray& data, TFileError& error) {
    const QByteArray native = path.toUtf8();
    TScopedFd fd(
        ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.IsValid()) {
        error = TFileError::OnFile(QStringLiteral("Cannot create file"), path, errno);
        return false;
    }
    struct stat created {};
    // The created file's identity is taken before writing, so that a failure below removes only
    // this file; when fstat fails, nothing is removed.
    const bool known = ::fstat(fd.Get(), &created) == 0;
    if (!WriteAll(fd.Get(), data.constData(), static_cast<size_t>(data.size()), error) ||
        !fd.Close(error)) {
        // WriteAll or Close has filled error with the system's text; only its code is kept, and
        // the sentence is rebuilt to name the path.
        error = TFileError::OnFile(QStringLiteral("Cannot write file"), path, error.code);
        // What was cut short (a full disk leaves an empty descriptor) must not stay to pass for a
        // whole file; only the file written here goes, not one put under the name meanwhile.
        struct stat present {};
        if (known && ::lstat(native.constData(), &present) == 0 &&
            present.st_dev == created.st_dev && present.st_ino == created.st_ino)
            ::unlink(native.constData());
        return false;
    }
    return true;
}

bool LiesWithinFolder(int fd, const QString& path, const QString& folder, QString& realPath) {
    // realpath with a null buffer allocates its result, freed below; a null result, such as for a
    // missing file, leaves realPath as the given path.
    char* resolved = ::realpath(path.toUtf8().constData(), nullptr);
    char* resolvedFolder =
        ::realpath(folder.isEmpty() ? "." : folder.toUtf8().constData(), nullptr);
    realPath = resolved ? QString::fromUtf8(resolved) : path;
    QString home = resolvedFolder ? QString::fromUtf8(resolvedFolder) : QString();
    std::free(resolved);
    std::free(resolvedFolder);
    // A folder that cannot be resolved holds nothing.
    if (home.isEmpty())
        return false;
    // The trailing slash keeps a folder /a/set from matching /a/settings.
    if (!home.endsWith(QLatin1Char('/')))
        home += QLatin1Char('/');
    // The file found there must be the one open: a name swapped meanwhile proves nothing.
    struct stat named {
    }, opened{};
    return realPath.startsWith(home) && ::stat(realPath.toUtf8().constData(), &named) == 0 &&
           ::fstat(fd, &opened) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

QString LeadsOutOfFolderText(const QString& path, const QString& realPath) {
    return QStringLiteral("%1 leads out of the set's folder, to %2.").arg(path, realPath);
}

bool ReadFileHead(const QString& path, qint64 maxBytes, QByteArray& data, TFileError& error,
                  const QString& within) {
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
    if (QString realPath;
        !within.isEmpty() && !LiesWithinFolder(fd.Get(), path, within, realPath)) {
        error = TFileError::Problem(LeadsOutOfFolderText(path, realPath));
        return false;
    }
    // One byte past maxBytes is read so the caller can tell an oversized file: maxBytes 1024 on a
    // 5000-byte file yields 1025 bytes.
    data = QByteArray(maxBytes + 1, Qt::Uninitialized);
    qint64 total = 0;
    while (total < data.size()) {
        size_t got = 0;
        if (!ReadSome(fd.Get(), data.data() + total, static_cast<size_t>(data.size() - total), got,
                      error)) {
            error = TFileError::OnFile(QStringLiteral("Cannot read file"), path, error.code);
            return false;
        }
        // A read of 0 is the end of the file; a full buffer ends the loop through its condition.
        if (got == 0)
            break;
        total += static_cast<qint64>(got);
    }
    // Shrinks data to the bytes actually read when the file is shorter than the buffer.
    data.truncate(total);
    return true;
}
