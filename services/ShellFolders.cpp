#include "services/ShellFolders.h"

#include "base/files/FilePaths.h"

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

QString FolderFor(int folderId) {
    using SP = QStandardPaths;
    switch (folderId) {
    // The desktop is the top of the classic shell; the XDG desktop directory is the folder a
    // Linux desktop shows there.
    case ShellFolder::Desktop:
    case ShellFolder::DesktopDirectory:
        return UserLocation(SP::DesktopLocation);
    // Start menu, its programs and "Send To" all become the user's desktop entries.
    case ShellFolder::Programs:
    case ShellFolder::SendTo:
    case ShellFolder::StartMenu:
        return UserLocation(SP::ApplicationsLocation);
    case ShellFolder::CommonStartMenu:
    case ShellFolder::CommonPrograms:
        return SystemLocation(SP::ApplicationsLocation);
    case ShellFolder::Documents:
        return UserLocation(SP::DocumentsLocation);
    // Programs started at login: the freedesktop autostart folders.
    case ShellFolder::Startup:
    case ShellFolder::AltStartup:
        return UserLocation(SP::GenericConfigLocation) + kAutostart;
    case ShellFolder::CommonStartup:
    case ShellFolder::CommonAltStartup:
        return SystemLocation(SP::GenericConfigLocation, kAutostart);
    // "My Computer" lists every drive; here they all hang below the file system's root.
    case ShellFolder::Drives:
        return QStringLiteral("/");
    case ShellFolder::Fonts:
        return UserLocation(SP::FontsLocation);
    case ShellFolder::Templates:
        return UserLocation(SP::TemplatesLocation);
    case ShellFolder::AppData:
    case ShellFolder::LocalAppData:
        return UserLocation(SP::GenericDataLocation);
    case ShellFolder::InternetCache:
        return UserLocation(SP::GenericCacheLocation);
    case ShellFolder::Pictures:
        return UserLocation(SP::PicturesLocation);
    case ShellFolder::Music:
        return UserLocation(SP::MusicLocation);
    case ShellFolder::Videos:
        return UserLocation(SP::MoviesLocation);
    case ShellFolder::Home:
        return UserLocation(SP::HomeLocation);
    default:
        return {};
    }
}
} // namespace

QString SpecialFolderPath(int folderId) {
    return WithTrailingSlash(FolderFor(folderId));
}
