#include "engine/set/SetLock.h"

#include "base/files/FilePaths.h"
#include "base/process/ProcessValues.h"
#include "engine/OperationMessages.h"
#include "i18n/Language.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The folder as the file system knows it, so that two paths to one folder name one set.
QString CanonicalFolder(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

QString LockPath(const QString& folder, const QString& stem) {
    // Qt's digest, not libcrypto's: this one small hash would otherwise set up OpenSSL and
    // read its configuration.
    const QByteArray key = (CanonicalFolder(folder) + QLatin1Char('/') + stem).toUtf8();
    const QByteArray name = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
    return RuntimeDir() + QStringLiteral("Tessaloom-set-") +
           QString::fromLatin1(name.toHex().left(32)) + QStringLiteral(".lock");
}
} // namespace

bool TSetLock::Take(const QString& folder, const QString& stem) {
    const QString path = LockPath(folder, stem);
    const QByteArray native = path.toUtf8();
    for (;;) {
        TScopedFd fd(::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.IsValid())
            return true;
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
            return errno != EWOULDBLOCK;
        // The holder before removes the file as it lets go: the lock counts only on the file
        // that still bears the name.
        struct stat held = {}, named = {};
        if (::fstat(fd.Get(), &held) == 0 && ::stat(native.constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            path_ = path;
            fd_ = std::move(fd);
            return true;
        }
    }
}

TSetLock::~TSetLock() {
    if (fd_.IsValid())
        ::unlink(path_.toUtf8().constData());
}

TOutcome HoldSet(TUserPort& port, TSetLock& lock, const QString& folder, const QString& stem) {
    if (lock.Take(folder, stem))
        return TOutcome::Done;
    return ShowFailure(port, LangFormat(StringId::SetInUse, folder + stem));
}
