#pragma once

#include <QString>

// None of these functions shows a message: they report through their result only, and callers
// may ignore a failure.

// Makes files ending with `extension` (".qvx") a type of their own and this program their
// default opener, for the current user:
// - a shared MIME info package declaring application/x-<typeName lower-cased> for "*" +
//   extension (matched in any letter case), with typeDescription as its comment;
// - a desktop entry <typeName>.desktop in the user's applications folder that runs
//   commandProgramPath with the opened file's path (its comment is typeDescription, left out
//   when that only repeats typeName);
// - that entry as the type's default, and first among its added associations, in the user's
//   mimeapps.list, whose other lines stay as they were; a default the user chose for the type
//   and a list of associations that already holds the entry are kept as they are.
// Then refreshes the MIME and desktop databases when their tools are installed. Writes nothing
// when the system's data folders already declare the type (mime/packages/<typeName
// lower-cased>.xml) and the entry in use for <typeName>.desktop, the user's or else the
// system's, starts commandProgramPath (by its path or found on PATH): the installed package
// serves. Returns true when the three files were written or the system's serve; running it
// again writes the same bytes.
bool RegisterFileType(const QString& extension, const QString& commandProgramPath,
                      const QString& iconPath, const QString& typeName,
                      const QString& typeDescription);

// Writes a desktop entry at `linkFilePath` (".lnk" becomes "-sendto.desktop", so that a link
// named after the program never replaces the file type's entry) that file managers offer
// under "Open With" for any file, without making it the default for anything and without a
// place in the menus (which the file type's entry has). It runs
// targetPath with `arguments` (split like a command line) and the chosen files, in
// workingDirectory, with the icon at `iconPath`. Then refreshes the folder's desktop database
// when its tool is installed. Returns true when the file was saved.
bool CreateShellLink(const QString& linkFilePath, const QString& targetPath,
                     const QString& workingDirectory, const QString& description,
                     const QString& arguments, const QString& iconPath);
