#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A POSIX shell script that rebuilds a file from its pieces with cat where the program is not
// installed. Run by any sh (dash, bash, a Mac's sh) from anywhere, it works in its own folder:
// it refuses when a piece is missing or something already has the file's name, checks the
// pieces with `sha256sum -c` (or `shasum -a 256 -c`) when the hash list is there, joins them in
// the order given, checks the result's size, and removes what it wrote when anything fails.
// Every name is single-quoted, so no name runs as a command.
QByteArray ShellScriptContent(const QString& outputName, const QStringList& pieceNames, qint64 size,
                              const QString& hashListName);

inline const QString ShellScriptExtension = QStringLiteral(".sh");
