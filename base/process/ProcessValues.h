#pragma once

#include <QString>

// Process-wide values, fixed once before any window exists. Directory paths end with "/".

// Sets the values from `programFile`; an empty path means the running executable.
void InitProcessValues(const QString& programFile = QString());

const QString& ProgramFile();
const QString& ProgramDir();
// The system's temporary directory (honours TMPDIR), canonical, with a trailing "/".
const QString& TempDir();
// Where the program's locks live: $XDG_RUNTIME_DIR when it is a folder, else TempDir(); with a
// trailing "/". Read anew at each call.
QString RuntimeDir();
// The external language file: the program's path with its extension replaced by ".ini".
const QString& LanguageFile();
// The program file's name without extension, capitalised ("tessaloom" -> "Tessaloom").
const QString& ApplicationTitle();
