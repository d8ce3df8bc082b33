#pragma once

#include <QByteArray>
#include <QString>

struct TFileError;

// Creates `path` anew (replacing a file of that name, never following a symlink there) and
// writes `data` in one go. A failure names the file and the system's reason.
bool WriteWholeFile(const QString& path, const QByteArray& data, TFileError& error);

// Reads at most `maxBytes` + 1 bytes of `path` into `data`, so callers can tell an oversized
// file. Only a regular file is read: anything else (a pipe, which would block for ever, a
// device, a folder) fails at once. A failure names the file and the reason.
bool ReadFileHead(const QString& path, qint64 maxBytes, QByteArray& data, TFileError& error);
