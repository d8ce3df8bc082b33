#include "app/RunningMarker.h"

#include "base/files/FilePaths.h"
#include "base/process/ProcessValues.h"

#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>

QString TRunningMarker::Path() {
    return RuntimeDir() + QStringLiteral("Tessaloom.lock");
}

TRunningMarker::TRunningMarker()
    // Never through a planted link, and without blocking: the marker exists for others to see.
    : fd_(::open(Path().toUtf8().constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
    if (fd_.IsValid())
        held_ = ::flock(fd_.Get(), LOCK_EX | LOCK_NB) == 0;
}
