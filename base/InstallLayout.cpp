#include "base/InstallLayout.h"

#include "base/FilePaths.h"
#include "base/ProcessValues.h"

#include <QDir>

// The program folder joined with the build's relative data path, cleaned, with a trailing slash.
QString InstalledDataDir() {
    return WithTrailingSlash(
        QDir::cleanPath(ProgramDir() + QStringLiteral(TESSALOOM_DATA_DIR_FROM_BIN_DIR)));
}
