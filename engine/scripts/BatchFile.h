#pragma once

#include "engine/set/PieceSet.h"

struct TFileError;

// The maker's web address on line 6 of a batch file, set when the program is built.
QString MakerWebAddress();

// The CR LF lines of a batch file that joins the pieces with the Windows command interpreter's
// "copy /b": ten when every name is ASCII and the copy fits one line of the interpreter's 8191
// characters; a longer copy takes more lines, the later ones appending to the file. Copy lines
// with other than ASCII are written in code page 850, or in UTF-8 when a name does not fit 850,
// between lines that switch the console to that page and back to the one in force before. "%"
// in a name is doubled. The names must pass BatchNameProblem.
QByteArray BatchFileContent(const QString& baseName, const QString& sourceName, qint32 pieceCount,
                            TFillChar fillChar);

// Why a batch file cannot join these names, or empty: a name holding a double quote or a line
// break cannot be quoted for the interpreter.
QString BatchNameProblem(const QString& baseName, const QString& sourceName);

// Writes that content to `path`, replacing any file there. False with `error` for names that
// BatchNameProblem refuses and for a failed write.
bool WriteBatchFile(const QString& baseName, const QString& sourceName, qint32 pieceCount,
                    TFillChar fillChar, const QString& path, TFileError& error);
