#include "services/VXGetFolderPath.h"

#include "base/files/FilePaths.h"
#include "services/ShellFolders.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <iterator>

namespace {
// The shell folder each root names, in the order of TPathRoots.
constexpr int kShellFolderOfRoot[] = {
    ShellFolder::Desktop,
    ShellFolder::Internet,
    ShellFolder::Programs,
    ShellFolder::Controls,
    ShellFolder::Printers,
    ShellFolder::Documents,
    ShellFolder::Favorites,
    ShellFolder::Startup,
    ShellFolder::Recent,
    ShellFolder::SendTo,
    ShellFolder::BitBucket,
    ShellFolder::StartMenu,
    ShellFolder::DesktopDirectory,
    ShellFolder::Drives,
    ShellFolder::Network,
    ShellFolder::NetHood,
    ShellFolder::Fonts,
    ShellFolder::Templates,
    ShellFolder::CommonStartMenu,
    ShellFolder::CommonPrograms,
    ShellFolder::CommonStartup,
    ShellFolder::CommonDesktopDirectory,
    ShellFolder::AppData,
    ShellFolder::PrintHood,
    ShellFolder::AltStartup,
    ShellFolder::CommonAltStartup,
    ShellFolder::CommonFavorites,
    ShellFolder::InternetCache,
    ShellFolder::Cookies,
    ShellFolder::History,
};
static_assert(std::size(kShellFolderOfRoot) == static_cast<size_t>(TPathRoots::HISTORY) + 1);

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
    return SpecialFolderPath(kShellFolderOfRoot[static_cast<size_t>(root)]);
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
