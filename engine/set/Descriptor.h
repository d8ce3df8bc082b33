#pragma once

#include "engine/set/PieceSet.h"

struct TFileError;

// Largest descriptor the reader accepts; a real one is a few hundred bytes.
constexpr qint64 MaxDescriptorBytes = 64 * 1024;

// Why `name` cannot stand in a descriptor (empty when it can): it becomes a file name on the
// joining side, so it must be a plain name on one line.
QString DescriptorNameProblem(const QString& name);

// Writes the five CR LF lines of a descriptor to `path`, replacing any file there. Fails, before
// anything is written, when a name cannot be stored (the error tells why), or when the file
// cannot be written (the error names it and the system's reason).
bool WriteDescriptor(const QString& baseName, const QString& sourceName, qint32 pieceCount,
                     quint32 checksum, TFillChar fillChar, const QString& path, TFileError& error);

// Reads a descriptor into the out-parameters; callers preset the fill character, checksum and
// piece count, which keep their values when the file lacks those lines. A malformed file (names
// that are not plain UTF-8 file names, a piece count outside 0..MaxPieceCount) fails with
// "Invalid File: " and the path, one that cannot be read with the reason.
bool ReadDescriptor(const QString& path, QString& baseName, QString& sourceName,
                    TFillChar& fillChar, quint32& checksum, qint32& pieceCount, TFileError& error);
