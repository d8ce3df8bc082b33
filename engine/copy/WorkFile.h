#pragma once

#include "base/files/ScopedFd.h"
#include "engine/Outcome.h"

#include <QString>
#include <utility>

class TFolderBounds;
class TUserPort;
struct TFileError;
struct TReplaceConsent;

// An open file of the engine: a plain descriptor held with an exclusive advisory lock, so no
// other cooperating program works on it at the same time. Closed when destroyed.
class TWorkFile {
public:
    int Fd() const { return fd_.Get(); }
    // The path it was opened by, for messages.
    const QString& Path() const { return path_; }
    void Close() { fd_.Reset(); }
    void Adopt(TScopedFd fd, QString path = {}) {
        fd_ = std::move(fd);
        path_ = std::move(path);
        locked_ = {};
    }

    // The file as it was once opened and locked by OpenWorkFile (known then): its identity,
    // which an open file keeps, and its size then, so that a piece's checks and copy need not
    // ask again.
    struct TLocked {
        bool known = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
    };
    const TLocked& Locked() const { return locked_; }
    void SetLocked(const TLocked& locked) { locked_ = locked; }

    bool Size(qint64& size, TFileError& error) const;
    bool Position(qint64& position, TFileError& error) const;
    bool Seek(qint64 position, TFileError& error);

private:
    TScopedFd fd_;
    QString path_;
    TLocked locked_;
};

enum class TWorkFileMode {
    Existing, // open for reading; a missing file is asked for with the open dialog
    New,      // create empty for writing; an existing one is offered for deletion
    Private,  // a temporary file: created empty for writing, readable by its owner only; a name
              // taken by anything else is left alone and a fresh temporary name used instead
};

// Opens or creates `path` as `mode` says, talking with the user about missing files, existing
// targets and free space (requiredBytes > 0 in New mode), and on `driveA` (the folder that
// stands for drive A:, empty when none) about a missing medium. Anything but Done has been told
// to the user. In Existing mode `path` may come back as the file the user picked instead, in
// Private mode as the fresh name the file was created under.
TOutcome OpenWorkFile(TUserPort& port, TWorkFile& file, QString& path, TWorkFileMode mode,
                      qint64 requiredBytes = 0, const QString& driveA = QString());

// Opens `path`, a file directly in `folder`, to be read (as TWorkFileMode::Existing) by its name
// beneath the folder, so that it lies within the folder as it is opened, without looking again.
// False, having told nobody, for anything else: a missing file, a link the kernel will not
// follow beneath the folder, a lock held elsewhere; OpenWorkFile and TFolderBounds::Hold then
// take the long way.
bool OpenWorkFileBeneath(const TFolderBounds& folder, const QString& path, TWorkFile& file);

// Takes `fd`, a stream the caller keeps (standard input or output), as a work file of its own:
// a duplicate, closed with the work file and named in messages as the stream it is.
bool OpenStream(TWorkFile& file, int fd, TFileError& error);

// Whether a medium is in drive A: (`driveA`, empty when none) when `path` lies there. Without
// one the drive's folder is a bare folder on the system disk, no place for a piece: asks with
// the system's reason (no medium found), Retry or Cancel, until one is mounted; Failed on
// Cancel. Any other path passes.
TOutcome MediumInDriveA(TUserPort& port, const QString& path, const QString& driveA);

// Asks "The file %s already exists." + separator + "Delete this file?" while a file exists at
// `path`; Yes deletes it through the file operation (whose own confirmation, declined, brings
// the question back), No or Cancel keeps it, says "Canceled by user!" and returns Cancelled.
TOutcome AskToRemoveExisting(TUserPort& port, const QString& path, const QString& caption,
                             const QString& separator = QStringLiteral("\r\n"));

// The same question about a file at `path` that the user has not yet agreed to lose, but Yes
// (and Yes to the delete confirmation) leaves the file where it is and records it in `consent`:
// the caller replaces it once the replacement is complete (RenameInPlace).
TOutcome AskToReplaceExisting(TUserPort& port, const QString& path, const QString& caption,
                              TReplaceConsent& consent);
