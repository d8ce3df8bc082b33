#pragma once

#include <QString>

class TUserPort;
struct TFileError;

enum class TShellOperation { Move, Copy, Delete };

// Copies, moves or deletes one file with the file operation's own questions and error reports,
// asked through `port`: before deleting a file, and before replacing an existing target
// (Yes replaces, No declines, Cancel aborts). Deletion is permanent. Returns true when the
// operation was done and nothing was aborted; `aborted` tells whether the user cancelled.
// A failed copy leaves no partial target behind.
bool ShellFileOperation(TUserPort& port, const QString& source, const QString& target,
                        TShellOperation operation, bool& aborted);

// Deletes the file without asking; true when it was deleted.
bool DeleteFileQuietly(const QString& path);

// The size of the file at `path`, 0 when there is none.
qint64 FileSizeOf(const QString& path);

// The mount point, ending with "/", of the filesystem that holds `path` (or its nearest
// existing folder); empty when none can be found.
QString VolumeRootOf(const QString& path);

// Whether a filesystem is mounted right at `dir` (a drive with its medium in).
bool IsMountPoint(const QString& dir);

// Free bytes of the filesystem mounted at `root` (all of them, not only the user's share).
bool VolumeFreeBytes(const QString& root, qint64& freeBytes, TFileError& error);

// Whether a file to read exists at `path`: a regular file, symlinks followed. Folders,
// pipes and devices do not count (a pipe would block the reader for ever).
bool FileExistsAt(const QString& path);
// Whether anything but a folder sits at `path`, a symlink itself (dangling or not) included:
// a new file must not go there.
bool EntryExistsAt(const QString& path);

// Creates every missing folder of `dir`.
bool MakeDirectoryPath(const QString& dir, TFileError& error);
