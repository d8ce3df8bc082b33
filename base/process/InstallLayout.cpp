/*
 * Finds the data folder by joining the program's folder with a relative path fixed at build time,
 * then cleaning it.
 */
#include "base/process/InstallLayout.h"

#include "base/files/FilePaths.h"
#include "base/process/ProcessValues.h"

#include <QDir>

QString InstalledDataDir() {
    return WithTrailingSlash(
        QDir::cleanPath(ProgramDir() + QStringLiteral(TESSALOOM_DATA_DIR_FROM_BIN_DIR)));
}
