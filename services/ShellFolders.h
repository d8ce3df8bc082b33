#pragma once

#include <QString>

// Classic shell folder ids, by their classic numbers.
namespace ShellFolder {
constexpr int Desktop = 0;
constexpr int Internet = 1;
constexpr int Programs = 2;
constexpr int Controls = 3;
constexpr int Printers = 4;
constexpr int Documents = 5;
constexpr int Favorites = 6;
constexpr int Startup = 7;
constexpr int Recent = 8;
constexpr int SendTo = 9;
constexpr int BitBucket = 10;
constexpr int StartMenu = 11;
constexpr int Music = 13;
constexpr int Videos = 14;
constexpr int DesktopDirectory = 16;
constexpr int Drives = 17;
constexpr int Network = 18;
constexpr int NetHood = 19;
constexpr int Fonts = 20;
constexpr int Templates = 21;
constexpr int CommonStartMenu = 22;
constexpr int CommonPrograms = 23;
constexpr int CommonStartup = 24;
constexpr int CommonDesktopDirectory = 25;
constexpr int AppData = 26;
constexpr int PrintHood = 27;
constexpr int LocalAppData = 28;
constexpr int AltStartup = 29;
constexpr int CommonAltStartup = 30;
constexpr int CommonFavorites = 31;
constexpr int InternetCache = 32;
constexpr int Cookies = 33;
constexpr int History = 34;
constexpr int Pictures = 39;
constexpr int Home = 40;
} // namespace ShellFolder

// The folder that stands for a ShellFolder id here, ending with "/", whether or not it exists
// yet; empty for an unknown id, for the ids that are no folder on this system (the web, control
// panel, printers, network places, favourites, recent documents, cookies, history, the trash, a
// shared desktop) and when the folder cannot be determined. Creates nothing. "Send To", the
// start menu and its programs are the user's applications folder, where desktop entries are
// found.
QString SpecialFolderPath(int folderId);
