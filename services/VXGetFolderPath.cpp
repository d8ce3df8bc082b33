#include "services/VXGetFolderPath.h"

#include "base/FilePaths.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace {
QString UserLocation(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location);
}

// The machine-wide counterpart of a location: the first system folder of its search list that
// exists (the list starts with the user's own), else the last one.
QString SystemLocation(QStandardPaths::StandardLocation location, const QString& below = {}) {
    const QStringList all = QStandardPaths::standardLocations(location);
    if (all.size() < 2)
        return {};
    for (qsizetype i = 1; i < all.size(); ++i)
        if (QFileInfo(all[i] + below).isDir())
            return all[i] + below;
    return all.last() + below;
}

const QString kAutostart = QStringLiteral("/autostart");

QString RootFolderOf(TPathRoots root) {
    using SP = QStandardPaths;
    switch (root) {
    // The desktop is the top of the classic browser; the XDG desktop directory is the folder
    // a Linux desktop shows there.
    case TPathRoots::DESKTOP:
    case TPathRoots::DESKTOPDIRECTORY:
        return UserLocation(SP::DesktopLocation);
    // Start menu, its programs and "Send To" all become the user's desktop entries.
    case TPathRoots::PROGRAMS:
    case TPathRoots::SENDTO:
    case TPathRoots::STARTMENU:
        return UserLocation(SP::ApplicationsLocation);
    case TPathRoots::COMMON_STARTMENU:
    case TPathRoots::COMMON_PROGRAMS:
        return SystemLocation(SP::ApplicationsLocation);
    case TPathRoots::PERSONAL:
        return UserLocation(SP::DocumentsLocation);
    // Programs started at login: the freedesktop autostart folders.
    case TPathRoots::STARTUP:
    case TPathRoots::ALTSTARTUP:
        return UserLocation(SP::GenericConfigLocation) + kAutostart;
    case TPathRoots::COMMON_STARTUP:
    case TPathRoots::COMMON_ALTSTARTUP:
        return SystemLocation(SP::GenericConfigLocation, kAutostart);
    // "My Computer" lists every drive; here they all hang below the file system's root.
    case TPathRoots::DRIVES:
        return QStringLiteral("/");
    case TPathRoots::FONTS:
        return UserLocation(SP::FontsLocation);
    case TPathRoots::TEMPLATES:
        return UserLocation(SP::TemplatesLocation);
    case TPathRoots::APPDATA:
        return UserLocation(SP::GenericDataLocation);
    case TPathRoots::INTERNET_CACHE:
        return UserLocation(SP::GenericCacheLocation);
    case TPathRoots::INTERNET:
    case TPathRoots::CONTROLS:
    case TPathRoots::PRINTERS:
    case TPathRoots::FAVORITES:
    case TPathRoots::RECENT:
    case TPathRoots::BITBUCKET:
    case TPathRoots::NETWORK:
    case TPathRoots::NETHOOD:
    case TPathRoots::COMMON_DESKTOPDIRECTORY:
    case TPathRoots::PRINTHOOD:
    case TPathRoots::COMMON_FAVORITES:
    case TPathRoots::COOKIES:
    case TPathRoots::HISTORY:
        break;
    }
    return {};
}

// A root folder that does not exist yet (no desktop directory on a fresh account): the dialog
// opens at its nearest existing parent rather than wherever the process happens to run.
QString NearestExistingFolder(const QString& path) {
    QString folder = QDir::cleanPath(path);
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return QDir::homePath();
        folder = parent;
    }
    return folder;
}
} // namespace

QString PathRootFolder(TPathRoots root) {
    return WithTrailingSlash(RootFolderOf(root));
}

TFolderPathOptions::TFolderPathOptions(std::initializer_list<TFolderPathOption> members) {
    for (const TFolderPathOption member : members)
        Include(member);
}

quint32 TFolderPathOptions::Flags() const {
    static constexpr quint32 kFlags[] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010,
                                         0x0020, 0x1000, 0x2000, 0x4000};
    quint32 flags = 0;
    for (int ordinal = 0; ordinal < int(std::size(kFlags)); ++ordinal)
        if (Contains(static_cast<TFolderPathOption>(ordinal)))
            flags |= kFlags[ordinal];
    return flags;
}

bool TVXGetFolderPath::Execute(const QString& title) {
    const QString root = PathRootFolder(root_);
    if (root.isEmpty())
        return false;
    // The desktop's dialog has an edit box and picks file-system folders only, whatever the
    // options say; the one option with a counterpart is showing files beside the folders.
    QFileDialog::Options dialogOptions;
    if (!options_.Contains(TFolderPathOption::BROWSEINCLUDEFILES))
        dialogOptions |= QFileDialog::ShowDirsOnly;
    // Nothing is preselected: the dialog opens in the root folder itself.
    const QString chosen = QFileDialog::getExistingDirectory(
        QApplication::activeWindow(), title, NearestExistingFolder(root), dialogOptions);
    // Cancelled, or a place without a local path (a remote location in the desktop's dialog).
    if (chosen.isEmpty())
        return false;
    folder_ = WithTrailingSlash(chosen);
    return true;
}
