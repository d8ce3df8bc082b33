#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct TFileError;

// A list of SHA-256 digests in the format of sha256sum: "<64 hex digits>  <name>" a line, names
// with a backslash or a line break escaped as sha256sum escapes them (the line then starts
// with "\"). Lines starting with "#" are comments, which sha256sum -c and shasum -c skip.

inline const QString HashListExtension = QStringLiteral(".sha256");

// Largest list the reader accepts: a line for each of 9999 pieces with long names.
constexpr qint64 MaxHashListBytes = 4 * 1024 * 1024;

struct THashEntry {
    QString name;
    QByteArray digest; // 32 bytes
};

// The list of a set: a line per piece, then the whole file's line behind "# ", so that
// sha256sum -c checks the pieces before the file exists, and `sed -n 's/^# //p' LIST |
// sha256sum -c` checks the file once it does.
QByteArray HashListContent(const QList<THashEntry>& pieces, const THashEntry& whole);

struct THashList {
    QList<THashEntry> entries;
    int malformedLines = 0; // neither entries nor comments nor blank
};

// The entries of a list in the format above or in sha256sum's tagged format
// ("SHA256 (name) = <hex>"); comments and blank lines are skipped, anything else counted.
THashList ParseHashList(const QByteArray& data);

// Reads and parses the list at `path`. A file over MaxHashListBytes fails as "Invalid File: ",
// one outside the folder `within` (when given) as leading out of it.
bool ReadHashList(const QString& path, THashList& list, TFileError& error,
                  const QString& within = QString());
