#pragma once

#include <QByteArray>
#include <QString>

struct TFileError;

// Creates `path` anew (replacing a file of that name, never following a symlink there) and
// writes `data` in one go. A failure names the file and the system's reason; a file that could
// not be written whole is removed.
bool WriteWholeFile(const QString& path, const QByteArray& data, TFileError& error);

// Reads at most `maxBytes` + 1 bytes of `path` into `data`, so callers can tell an oversized
// file. Only a regular file is read: anything else (a pipe, which would block for ever, a
// device, a folder) fails at once, and so does, with `within`, a file outside that folder
// (LiesWithinFolder). A failure names the file and the reason.
bool ReadFileHead(const QString& path, qint64 maxBytes, QByteArray& data, TFileError& error,
                  const QString& within = QString());

// Whether the file open as `fd`, opened by `path`, lies in `folder` or below it once every
// symlink on the way is followed; `realPath` tells where it lies. A set's files are found by
// names made from the set, and a link among them must not bring in a file from elsewhere (a
// root-only file, for one, that a join by root would copy into a file anyone can read).
bool LiesWithinFolder(int fd, const QString& path, const QString& folder, QString& realPath);
// Why such a file is refused: "PATH leads out of the set's folder, to REALPATH."
QString LeadsOutOfFolderText(const QString& path, const QString& realPath);
