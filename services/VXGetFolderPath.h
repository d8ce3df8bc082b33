#pragma once

#include <QObject>
#include <QString>
#include <initializer_list>

// Where the folder picker starts. Each member names a classic shell folder; PathRootFolder
// gives the folder that stands for it here.
enum class TPathRoots {
    DESKTOP,
    INTERNET,
    PROGRAMS,
    CONTROLS,
    PRINTERS,
    PERSONAL,
    FAVORITES,
    STARTUP,
    RECENT,
    SENDTO,
    BITBUCKET,
    STARTMENU,
    DESKTOPDIRECTORY,
    DRIVES,
    NETWORK,
    NETHOOD,
    FONTS,
    TEMPLATES,
    COMMON_STARTMENU,
    COMMON_PROGRAMS,
    COMMON_STARTUP,
    COMMON_DESKTOPDIRECTORY,
    APPDATA,
    PRINTHOOD,
    ALTSTARTUP,
    COMMON_ALTSTARTUP,
    COMMON_FAVORITES,
    INTERNET_CACHE,
    COOKIES,
    HISTORY,
};

// The folder a root stands for, ending with "/", whether or not it exists yet; empty for the
// roots that are no folder on this system (the web, control panel, printers, network places,
// favourites, recent documents, cookies, history, the trash, a shared desktop).
QString PathRootFolder(TPathRoots root);

enum class TFolderPathOption {
    RETURNONLYFSDIRS,
    DONTGOBELOWDOMAIN,
    STATUSTEXT,
    RETURNFSANCESTORS,
    EDITBOX,
    VALIDATE,
    BROWSEFORCOMPUTER,
    BROWSEFORPRINTER,
    BROWSEINCLUDEFILES,
};

// A set of folder picker options.
class TFolderPathOptions {
public:
    TFolderPathOptions() = default;
    TFolderPathOptions(std::initializer_list<TFolderPathOption> members);
    bool Contains(TFolderPathOption member) const { return members_ & Bit(member); }
    void Include(TFolderPathOption member) { members_ |= Bit(member); }
    void Exclude(TFolderPathOption member) { members_ &= ~Bit(member); }
    bool IsEmpty() const { return members_ == 0; }
    // The classic browser flags word: the OR of each member's flag (RETURNONLYFSDIRS 0x0001
    // ... BROWSEINCLUDEFILES 0x4000).
    quint32 Flags() const;
    bool operator==(const TFolderPathOptions&) const = default;

private:
    static quint32 Bit(TFolderPathOption member) { return 1u << static_cast<int>(member); }
    quint32 members_ = 0;
};

// Asks the user for a folder with the desktop's folder dialog and keeps the answer in Folder.
class TVXGetFolderPath : public QObject {
public:
    explicit TVXGetFolderPath(QObject* owner = nullptr) : QObject(owner) {}

    TPathRoots Root() const { return root_; }
    void SetRoot(TPathRoots root) { root_ = root; }
    const TFolderPathOptions& Options() const { return options_; }
    void SetOptions(const TFolderPathOptions& options) { options_ = options; }

    // The folder chosen by the last successful Execute, ending with "/".
    const QString& Folder() const { return folder_; }

    // Shows the folder dialog, owned by the active window, with `title` as its caption,
    // starting in Root's folder. Returns true when a folder was chosen; its path, ending with
    // "/", is then in Folder. Cancelling, or a Root that is no folder here (nothing is shown
    // then), returns false and leaves Folder as it was.
    bool Execute(const QString& title);

private:
    TPathRoots root_ = TPathRoots::DESKTOP;
    TFolderPathOptions options_;
    QString folder_;
};
