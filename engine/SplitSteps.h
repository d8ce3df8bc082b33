#pragma once

// Steps that the direct split shares with its temporary-directory variant.

#include "engine/PieceSet.h"

#include <QString>
#include <cstdint>
#include <functional>

class TUserPort;
class TWorkFile;

// The source, base name and fill character of a split after its opening steps.
struct TSplitStart {
    QString sourcePath;
    QString sourceName;
    PieceSetDescriptor set;
};

// Opens the source (the user may pick another file) and works out the names. Returns false
// after telling the user, also when a name cannot be stored in the descriptor (or in the
// batch file when one is wanted) and for a piece size below 1 byte, before anything is
// written.
bool BeginSplit(TUserPort& port, TWorkFile& source, const QString& sourcePath, qint64 pieceSize,
                bool batch, TSplitStart& start);

// Before the first piece of a split over an older set of the same name: its descriptor is
// asked about and deleted like any existing target, so that it never describes pieces this
// split has replaced, however the split ends. False when the user cancelled.
bool RemoveOldDescriptor(TUserPort& port, const QString& destinationDir,
                         const PieceSetDescriptor& set);

// A split onto drive A: writes each finished file (`path`, in `destinationDir`) and its folder
// entry to the disk before anything else happens: before the user is asked for the next disk
// and before "Executed.", so that a disk taken out then holds what it was said to hold.
// Elsewhere the files stay in the page cache, for speed. False after telling the user.
bool FlushOnDriveA(TUserPort& port, const QString& destinationDir, const QString& path);

// Writes the descriptor of the split's `pieces` to `path`. A failure is no step's to handle:
// it leaves the split as EAppError, for the front end's default error display.
void WriteSetDescriptor(const TSplitStart& start, qint32 pieces, quint32 checksum,
                        const QString& path);

// Cuts the open source into pieces of `pieceSize` bytes, numbering them in `pieces` and folding
// them into `crcRegister` when `checksum`. `openPiece` opens the file that receives piece n;
// `finishPiece` puts it in place once written and closed. False when the split stopped.
bool CopyPieces(TUserPort& port, TWorkFile& source, qint64 pieceSize, bool checksum, qint32& pieces,
                std::uint32_t& crcRegister,
                const std::function<bool(qint32 n, TWorkFile& piece)>& openPiece,
                const std::function<bool(qint32 n)>& finishPiece);
