#pragma once

#include "engine/PieceSet.h"

// Largest descriptor the reader accepts; a real one is a few hundred bytes.
constexpr qint64 MaxDescriptorBytes = 64 * 1024;

// Why `name` cannot stand in a descriptor (empty when it can): it becomes a file name on the
// joining side, so it must be a plain name on one line.
QString DescriptorNameProblem(const QString& name);

// Writes the five CR LF lines of a descriptor to `path`, replacing any file there. Raises
// EAppError when a name cannot be stored or the file cannot be written.
bool WriteDescriptor(const QString& baseName, const QString& sourceName, qint32 pieceCount,
                     quint32 checksum, TFillChar fillChar, const QString& path);

// Reads a descriptor into the out-parameters; callers preset the fill character, checksum and
// piece count, which keep their values when the file lacks those lines. Raises EAppError with
// "Invalid File: " and the path for a malformed file, or the system's reason when the file
// cannot be read.
bool ReadDescriptor(const QString& path, QString& baseName, QString& sourceName,
                    TFillChar& fillChar, quint32& checksum, qint32& pieceCount);
