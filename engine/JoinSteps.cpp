/*
 * Steps of a join, each showing its own failure before it returns false: reading the set, refusing
 * a target that is one of the set's files, appending the pieces in order with a running CRC, and
 * judging the final CRC against the stored one. The caller runs them in that order, passing the
 * CRC register that AppendPieces filled on to ChecksumAccepted.
 */
#include "engine/JoinSteps.h"

#include "base/FdIo.h"
#include "base/FileError.h"
#include "base/MessageFlags.h"
#include "base/TUserPort.h"
#include "base/WholeFile.h"
#include "engine/BlockCopy.h"
#include "engine/Crc32.h"
#include "engine/Descriptor.h"
#include "engine/FileHelpers.h"
#include "engine/ShellScript.h"
#include "engine/WorkFile.h"
#include "i18n/Language.h"

bool ReadJoinDescriptor(TUserPort& port, const QString& descriptorPath, TJoinSet& set) {
    TFileError error;
    if (ReadJoinSet(descriptorPath, set, error))
        return true;
    port.MsgBox(error.text, ErrorCaption(), MsgFlags::ErrorOk);
    return false;
}

bool CheckJoinTarget(TUserPort& port, const TJoinSet& set, const QString& target) {
    TFileIdentity targetFile;
    // When no identity of the target can be had, there is nothing it could clash with, so nothing
    // is refused.
    if (!IdentityOf(target, false, targetFile))
        return true;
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

bool AppendPieces(TUserPort& port, TWorkFile& output, const TJoinSet& set, bool compare,
                  std::uint32_t& crcRegister) {
    TCopyPace pace;
    for (qint32 i = 1; i <= set.pieceCount; ++i) {
        QString piecePath = PiecePath(set, i);
        TWorkFile piece;
        if (!OpenWorkFile(port, piece, piecePath, TWorkFileMode::Existing))
            return false;
        // A piece found by its name in the set's folder must be a file of that folder; one the
        // user picked may be anywhere.
        if (QString realPath; piecePath == PiecePath(set, i) &&
                              !LiesWithinFolder(piece.Fd(), piecePath, set.folder, realPath)) {
            port.MsgBox(LeadsOutOfFolderText(piecePath, realPath), ErrorCaption(),
                        MsgFlags::ErrorOk);
            return false;
        }
        qint64 outputSize = 0, pieceSize = 0;
        if (TFileError error; !output.Size(outputSize, error) || !piece.Size(pieceSize, error)) {
            port.MsgBox(error.text, ErrorCaption(), MsgFlags::ErrorOk);
            return false;
        }
        const bool copied =
            BlockCopy(port, piece, output, CopyCaption(StringId::Join, i), 0, outputSize,
                      outputSize + pieceSize, compare, crcRegister, pace);
        // The piece is closed before the result is checked, so it is closed on failure too.
        piece.Close();
        if (!copied)
            return false;
    }
    return true;
}

bool ChecksumAccepted(TUserPort& port, const TJoinSet& set, std::uint32_t crcRegister) {
    if (!set.checksum || Crc32Final(crcRegister) == *set.checksum)
        return true;
    port.MsgBox(LangText(StringId::InvalidChecksum), LangText(StringId::ChecksumCaption),
                MsgFlags::WarningOk);
    return false;
}
