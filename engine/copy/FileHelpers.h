#pragma once

#include <QString>

class QRandomGenerator;
class TUserPort;
struct TFileError;
struct TReplaceConsent;

enum class TShellOperation { Move, Copy, Delete };

// Copies, moves or deletes one file with the file operation's own questions and error reports,
// asked through `port`: before deleting a file (No declines), and before replacing an existing
// target (Yes replaces, No or Cancel aborts). Deletion is permanent. Returns true when the
// operation was done and nothing was aborted; `aborted` tells whether the user cancelled, and
// `failed`, when given, is set when a failure was reported. The file at the target that
// `agreed` names (the user agreed to lose it before the operation began) is replaced without
// the question.
// A copy takes the target's name only once complete, in one step: a failed one leaves no
// partial file and an existing target as it was.
bool ShellFileOperation(TUserPort& port, const QString& source, const QString& target,
                        TShellOperation operation, bool& aborted, bool* failed = nullptr,
                        const TReplaceConsent* agreed = nullptr);

// A path "Qvx" + six upper-case hex digits (a random number below 1000000) + ".tmp" in `dir`
// under which nothing exists yet, drawing numbers from `random`; without it from the system's
// generator, so that nobody can tell the next name beforehand.
QString NewTemporaryPath(const QString& dir, QRandomGenerator& random);
QString NewTemporaryPath(const QString& dir);

// Gives the file at `path` (a symlink there is left alone) the permissions a newly created file
// gets under the umask: a file built privately would otherwise keep them after its move.
void GiveNewFileMode(const QString& path);

// Deletes the file without asking; true when it was deleted.
bool DeleteFileQuietly(const QString& path);

// The size of the file at `path`, 0 when there is none.
qint64 FileSizeOf(const QString& path);

// `path` when something exists there, else its nearest existing folder; empty when none.
QString NearestExistingPath(const QString& path);

// The mount point, ending with "/", of the filesystem that holds `path` (or its nearest
// existing folder); empty when none can be found.
QString VolumeRootOf(const QString& path);

// Whether a filesystem is mounted right at `dir` (a drive with its medium in).
bool IsMountPoint(const QString& dir);

// Free bytes of the filesystem that holds `path`, an existing file or folder (all of them, not
// only the user's share).
bool VolumeFreeBytes(const QString& path, qint64& freeBytes, TFileError& error);

// Whether a file to read exists at `path`: a regular file, symlinks followed. Folders,
// pipes and devices do not count (a pipe would block the reader for ever).
bool FileExistsAt(const QString& path);
// Whether anything but a folder sits at `path`, a symlink itself (dangling or not) included:
// a new file must not go there.
bool EntryExistsAt(const QString& path);

// Writes what the page cache holds of the file at `path` and of its folder entry to the medium
// (fsync). A failure names the file and the system's reason.
bool FlushToMedium(const QString& path, TFileError& error);

// Creates every missing folder of `dir`.
bool MakeDirectoryPath(const QString& dir, TFileError& error);

// Which file a path is: its device and inode.
struct TFileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const TFileIdentity&, const TFileIdentity&) = default;
};
// The identity of what sits at `path`: the entry itself, or with `followLinks` the file a
// symlink there leads to. False when there is nothing.
bool IdentityOf(const QString& path, bool followLinks, TFileIdentity& identity);

// The file at a target that the user agreed to have replaced (AskToReplaceExisting).
struct TReplaceConsent {
    bool given = false;
    TFileIdentity file;
};

// Renames `source` to `target` in one step: over the file at `target` only when it is the one
// `consent` names, else only while nothing is there. On false `occupied` tells that another
// file sits at the target; otherwise `error` says why the rename failed.
bool RenameInPlace(const QString& source, const QString& target, const TReplaceConsent& consent,
                   bool& occupied, TFileError& error);
