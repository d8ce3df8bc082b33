#pragma once

#include <QByteArray>
#include <QString>

// Creates `path` anew (replacing a file of that name, never following a symlink there) and
// writes `data` in one go. Raises EAppError naming the file and the system's reason.
void WriteWholeFile(const QString& path, const QByteArray& data);

// Reads at most `maxBytes` + 1 bytes of `path`, so callers can tell an oversized file.
// Raises EAppError naming the file and the system's reason.
QByteArray ReadFileHead(const QString& path, qint64 maxBytes);
