#include "engine/join/JoinSteps.h"

#include "base/files/FdIo.h"
#include "base/files/FileError.h"
#include "base/files/FilePaths.h"
#include "base/files/FolderBounds.h"
#include "base/files/WholeFile.h"
#include "base/port/MessageFlags.h"
#include "base/port/UserPort.h"
#include "engine/OperationMessages.h"
#include "engine/checksum/Crc32.h"
#include "engine/copy/BlockCopy.h"
#include "engine/copy/FileHelpers.h"
#include "engine/copy/WorkFile.h"
#include "engine/scripts/ShellScript.h"
#include "engine/set/Descriptor.h"
#include "engine/set/SetCheck.h"
#include "i18n/Language.h"

#include <QMultiHash>
#include <sys/stat.h>

bool ReadJoinDescriptor(TUserPort& port, const QString& descriptorPath, TJoinSet& set) {
    TFileError error;
    if (ReadJoinSet(descriptorPath, set, error))
        return true;
    port.MsgBox(error.text, ErrorCaption(), MsgFlags::ErrorOk);
    return false;
}

namespace {
// False after telling the user when `targetFile`, named `target`, is one of the set's files.
bool NotOneOfTheSet(TUserPort& port, const TJoinSet& set, const TFileIdentity& targetFile,
                    const QString& target) {
    // The hash list and the script beside the set belong to it as well: a set keeps its checks.
    QStringList ownFiles = {set.path, HashListPath(set),
                            set.folder + set.stem + ShellScriptExtension};
    for (qint32 i = 1; i <= set.pieceCount; ++i)
        ownFiles << PiecePath(set, i);
    for (const QString& own : ownFiles)
        for (const bool followLinks : {false, true})
            if (TFileIdentity ownFile;
                IdentityOf(own, followLinks, ownFile) && ownFile == targetFile) {
                port.MsgBox(LangText(StringId::JoinedFileIsOwnFile).arg(target, own),
                            ErrorCaption(), MsgFlags::ErrorOk);
                return false;
            }
    return true;
}
} // namespace

bool CheckJoinTarget(TUserPort& port, const TJoinSet& set, const QString& target) {
    TFileIdentity targetFile;
    if (!IdentityOf(target, false, targetFile))
        return true;
    return NotOneOfTheSet(port, set, targetFile, target);
}

bool CheckJoinTarget(TUserPort& port, const TJoinSet& set, const TWorkFile& output) {
    struct stat info {};
    if (::fstat(output.Fd(), &info) != 0)
        return true;
    return NotOneOfTheSet(port, set, {quint64(info.st_dev), quint64(info.st_ino)}, output.Path());
}

TOutcome AppendPieces(TUserPort& port, TWorkFile& output, const TJoinSet& set,
                      const THashList& hashList, TCopyRun& run) {
    QMultiHash<QString, QByteArray> listed;
    for (const THashEntry& entry : hashList.entries)
        listed.insert(entry.name, entry.digest);
    const TFolderBounds folder(set.folder);
    // The whole as the pieces in their folder make it up; one picked from elsewhere may differ.
    run.pieces = set.pieceCount;
    QStringList paths;
    paths.reserve(set.pieceCount);
    for (qint32 i = 1; i <= set.pieceCount; ++i) {
        paths << PiecePath(set, i);
        const qint64 size = folder.SizeOf(paths.constLast());
        run.bytesTotal += size >= 0 ? size : FileSizeOf(paths.constLast());
    }
    // Read from the file before the first piece; then counted, as only this join writes it.
    qint64 outputSize = -1;
    const QString captionHead = CopyCaptionHead(StringId::Join);
    for (qint32 i = 1; i <= set.pieceCount; ++i) {
        const QString& setPath = paths[i - 1];
        QString piecePath = setPath;
        const QString name = FileNameOf(piecePath);
        // A piece found by its name in the set's folder must be a file of that folder; one the
        // user picked may be anywhere. Opened beneath the folder it is one by construction;
        // anything else (missing, a link out and back in) goes the long way.
        TWorkFile piece;
        if (!OpenWorkFileBeneath(folder, piecePath, piece)) {
            if (const TOutcome opened =
                    OpenWorkFile(port, piece, piecePath, TWorkFileMode::Existing);
                opened != TOutcome::Done)
                return opened;
            const TWorkFile::TLocked& locked = piece.Locked();
            if (QString realPath;
                piecePath == setPath &&
                !folder.Hold(piece.Fd(), locked.device, locked.inode, piecePath, realPath))
                return ShowFailure(port, LeadsOutOfFolderText(piecePath, realPath));
        }
        const TWorkFile::TLocked& locked = piece.Locked();
        const qint64 pieceSize = locked.size;
        if (TFileError error; outputSize < 0 && !output.Size(outputSize, error))
            return ShowFailure(port, error.text);
        // The bytes are checked as they are written: a piece changed after the check before
        // the join (while a question waited, say) cannot slip in.
        run.pieceDigests = listed.contains(name);
        run.piece = i;
        if (locked.known)
            run.sourceFreshSize = pieceSize; // just opened, and measured under its lock
        const qint64 bytesBefore = run.bytesBefore;
        const TOutcome copied = BlockCopy(port, piece, output, captionHead + QString::number(i), 0,
                                          outputSize, outputSize + pieceSize, run);
        piece.Close();
        if (copied != TOutcome::Done)
            return copied;
        outputSize += run.bytesBefore - bytesBefore;
        if (!run.pieceDigests)
            continue;
        if (const TOutcome settled = SettleHashes(port, run); settled != TOutcome::Done)
            return settled;
        const QByteArray written = run.digests.takeLast();
        for (const QByteArray& expected : listed.values(name))
            if (expected != written) {
                TPieceCheck bad;
                bad.name = name;
                bad.state = TPieceState::Corrupt;
                bad.digest = written;
                bad.expectedDigest = expected;
                port.MsgBox(PieceLine(bad, TSetCheck{}, FileNameOf(HashListPath(set))),
                            ErrorCaption(), MsgFlags::ErrorOk);
                // Bytes sent to a stream are out: what was joined is not nothing, only wrong.
                if (!run.destinationStream)
                    port.MsgBox(NothingJoinedText(), ErrorCaption(), MsgFlags::ErrorOk);
                return TOutcome::ChecksumMismatch;
            }
    }
    run.pieceDigests = false;
    return SettleHashes(port, run);
}

bool ChecksumAccepted(TUserPort& port, const TJoinSet& set, std::uint32_t crcRegister) {
    if (!set.checksum || Crc32Final(crcRegister) == *set.checksum)
        return true;
    port.MsgBox(LangText(StringId::InvalidChecksum), LangText(StringId::ChecksumCaption),
                MsgFlags::WarningOk);
    return false;
}
