/*
 * Finds and shows help pages. HelpContext turns a window and a language number into a page number.
 * HelpPagePath looks for that page in the HelpFolders, in order. ShowHelp opens the page in the
 * help window, or names the folders it searched.
 */
#include "app/HelpTopics.h"

#include "app/HelpFrm.h"
#include "base/port/MessageFlags.h"
#include "base/process/InstallLayout.h"
#include "base/process/ProcessValues.h"
#include "controls/WindowMsgBox.h"

#include <QFileInfo>
#include <QStandardPaths>

int HelpContext(THelpWindow window, int languageNumber) {
    // Only 100, 400 and 500 keep their own number; any other language falls back to 200. So 700
    // gives 200 for the main window and 230 for the options.
    const int page = languageNumber == 100 || languageNumber == 400 || languageNumber == 500
                         ? languageNumber
                         : 200;
    return window == THelpWindow::Main ? page : page + 30;
}

QStringList HelpFolders() {
    const QString help = QStringLiteral("tessaloom/help/");
    QStringList folders = {ProgramDir() + QStringLiteral("help/")};
    if (!InstalledDataDir().isEmpty())
        folders << InstalledDataDir() + help;
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QLatin1Char('/') + help;
    // Keeps the first occurrence of each folder, so the search order is unchanged.
    folders.removeDuplicates();
    return folders;
}

QString HelpPagePath(int context) {
    const QString name = QStringLiteral("%1.html").arg(context);
    for (const QString& folder : HelpFolders()) {
        const QFileInfo page(folder + name);
        // The first readable file wins; later folders are never searched.
        if (page.isFile() && page.isReadable())
            return page.filePath();
    }
    return {};
}

bool ShowHelp(int context) {
    const QString page = HelpPagePath(context);
    if (page.isEmpty()) {
        // The language packs have no such text; like the file questions, it is in English.
        MsgBox(nullptr,
               QStringLiteral("The help page %1.html was not found. It was looked for in:\n\n%2")
                   .arg(context)
                   .arg(HelpFolders().join(QLatin1Char('\n'))),
               ApplicationTitle(), MsgFlags::WarningOk);
        // False tells the caller that no help window opened.
        return false;
    }
    THelpForm::ShowPage(page);
    return true;
}
