#include "app/HelpTopics.h"

#include "base/InstallLayout.h"
#include "base/ProcessValues.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

int HelpContext(THelpWindow window, int languageNumber) {
    const int page = languageNumber == 100 || languageNumber == 400 || languageNumber == 500
                         ? languageNumber
                         : 200;
    return window == THelpWindow::Main ? page : page + 30;
}

QString HelpPagePath(int context) {
    const QString name = QStringLiteral("%1.html").arg(context);
    const QStringList candidates = {
        ProgramDir() + QStringLiteral("help/") + name,
        InstalledDataDir() + QStringLiteral("tessaloom/help/") + name,
        QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                               QStringLiteral("tessaloom/help/") + name)};
    for (const QString& path : candidates)
        if (!path.isEmpty() && QFileInfo(path).isFile() && QFileInfo(path).isReadable())
            return path;
    return {};
}

bool ShowHelp(int context) {
    const QString page = HelpPagePath(context);
    if (page.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}
