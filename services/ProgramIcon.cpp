/*
 * Returns the first of two candidate paths that QFileInfo sees as a regular file, so the copy
 * beside the program wins over the installed one.
 */
#include "services/ProgramIcon.h"

#include "base/process/InstallLayout.h"
#include "base/process/ProcessValues.h"

#include <QFileInfo>

QString ProgramIconPath() {
    const QString candidates[] = {ProgramDir() + QStringLiteral("icons/tessaloom.svg"),
                                  InstalledDataDir() +
                                      QStringLiteral("icons/hicolor/scalable/apps/tessaloom.svg")};
    for (const QString& path : candidates)
        if (QFileInfo(path).isFile())
            return path;
    return QStringLiteral("tessaloom");
}
