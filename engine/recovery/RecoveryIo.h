#pragma once

#include "base/files/ScopedFd.h"

#include <QString>
#include <cstddef>

struct TFileError;

// Opens `path` for reading: only a regular file, never blocking on a pipe. A failure names the
// file and the reason.
bool OpenForReading(const QString& path, TScopedFd& fd, qint64& size, TFileError& error);

// Reads up to `length` bytes at `offset`, fewer only at the end of the file (`got`). A failure
// names `path`.
bool ReadAt(int fd, qint64 offset, char* buffer, size_t length, size_t& got, const QString& path,
            TFileError& error);

// Writes all `length` bytes at `offset`. A failure names `path`.
bool WriteAt(int fd, qint64 offset, const char* data, size_t length, const QString& path,
             TFileError& error);

// Creates a new file under a fresh temporary name in `folder` (ending with "/"), exclusively
// and never through a link, open for reading and writing.
bool CreateTemporaryIn(const QString& folder, TScopedFd& fd, QString& path, TFileError& error);
