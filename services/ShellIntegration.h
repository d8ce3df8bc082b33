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
//   when that only repeats typeName). It claims that type alone and shows in the menus, which
//   is how file managers offer the program for any other file under "Open With" without
//   making it the opener of anything else;
// - that entry as the type's default, and first among its added associations, in the user's
//   mimeapps.list, whose other lines stay as they were; a default the user chose for the type
//   and a list of associations that already holds the entry are kept as they are.
// Then refreshes the MIME and desktop databases when their tools are installed. Writes nothing
// when the system's data folders declare the type (mime/packages/<typeName lower-cased>.xml)
// and the system's <typeName>.desktop starts commandProgramPath (by its path or found on
// PATH): the installed package serves. Either way it removes <typeName>-sendto.desktop, which
// earlier versions wrote for any file (application/octet-stream). Returns true when the three
// files were written or the system's serve; running it again writes the same bytes.
bool RegisterFileType(const QString& extension, const QString& commandProgramPath,
                      const QString& iconPath, const QString& typeName,
                      const QString& typeDescription);

// Takes back, for the current user, what RegisterFileType and earlier versions wrote: the
// desktop entries <typeName>.desktop and <typeName>-sendto.desktop with their lines in the
// folder's type cache, their lines in mimeapps.list (other programs' lines stay), and the MIME
// package, then refreshes the MIME database. Returns false when any of it stays.
bool UnregisterFileType(const QString& typeName);
