/*
 * Holds the steps a split runs in order, however it places its files. BeginSplit opens the source
 * and checks the names, and RemoveOldDescriptor clears a stale descriptor. CopyPieces loops over
 * the source, handing each piece to caller callbacks. FlushOnDriveA forces finished files onto the
 * removable disk, and WriteSetDescriptor records the set. Name and size problems end with a
 * message and false; failures of the open source or of the descriptor write leave as EAppError.
 */
#include "engine/SplitSteps.h"

#include "base/AppError.h"
#include "base/FdIo.h"
#include "base/FilePaths.h"
#include "base/MessageFlags.h"
#include "base/Settings.h"
#include "base/TUserPort.h"
#include "engine/BatchFile.h"
#include "engine/BlockCopy.h"
#include "engine/Descriptor.h"
#include "engine/FileHelpers.h"
#include "engine/WorkFile.h"
#include "i18n/Language.h"

bool BeginSplit(TUserPort& port, TWorkFile& source, const QString& sourcePath, qint64 pieceSize,
                bool batch, TSplitStart& start) {
    // The start action refuses this already; pieces of nothing would never end.
    if (pieceSize < 1) {
        port.MsgBox(LangText(StringId::MinimumOneByte), PlainText(StringId::Split),
                    MsgFlags::WarningOk);
        return false;
    }
    start.sourcePath = sourcePath;
    // OpenWorkFile may replace the path with a file the user picks, so the names below come from
    // start.sourcePath after the open, not from sourcePath.
    if (!OpenWorkFile(port, source, start.sourcePath, TWorkFileMode::Existing))
        return false;
    start.sourceName = FileNameOf(start.sourcePath);
    start.set.SourceName = start.sourceName;
    start.set.BaseName = PieceBaseName(start.sourcePath);
    start.set.FillChar = FillCharFromSetting(ReadStandardDelimCharSetting());
    // Both the source name and the base name derived from it must fit in the descriptor. The
    // second message appears only when the first check passed.
    QString problem = DescriptorNameProblem(start.sourceName);
    if (problem.isEmpty() && !DescriptorNameProblem(start.set.BaseName).isEmpty())
        problem = QStringLiteral("The file name \"%1\" leaves no name for the pieces.")
                      .arg(start.sourceName);
    if (problem.isEmpty() && batch) {
        try {
            // A trial render of the batch for one piece raises EAppError for names it cannot hold,
            // so the user learns of it before any piece is cut.
            BatchFileContent(start.set.BaseName, start.sourceName, 1, start.set.FillChar);
        } catch (const EAppError& error) {
            problem = error.Text();
        }
    }
    if (!problem.isEmpty()) {
        port.MsgBox(problem, ErrorCaption(), MsgFlags::ErrorOk);
        return false;
    }
    return true;
}

namespace {
// A file held open keeps its size and place; should the system refuse them all the same, the
// split leaves that to the front end's default error display.
qint64 SourceSize(const TWorkFile& source) {
    qint64 size = 0;
    if (TFileError error; !source.Size(size, error))
        throw EAppError(error);
    return size;
}

qint64 SourcePosition(const TWorkFile& source) {
    qint64 position = 0;
    if (TFileError error; !source.Position(position, error))
        throw EAppError(error);
    return position;
}
} // namespace

bool CopyPieces(TUserPort& port, TWorkFile& source, qint64 pieceSize, bool checksum, qint32& pieces,
                std::uint32_t& crcRegister,
                const std::function<bool(qint32, TWorkFile&)>& openPiece,
                const std::function<bool(qint32)>& finishPiece) {
    qint64 position = 0;
    TCopyPace pace;
    // The size is read again on every pass. An empty source gives no pieces and true, leaving
    // pieces unchanged.
    while (SourceSize(source) > position) {
        // Counted before the open, so numbering starts at one more than the caller's value: 1 when
        // it passes 0.
        ++pieces;
        TWorkFile piece;
        if (!openPiece(pieces, piece))
            return false;
        const bool copied = BlockCopy(port, source, piece, CopyCaption(StringId::Split, pieces),
                                      position, 0, pieceSize, checksum, crcRegister, pace);
        // Closed before the result is checked, so a failed copy leaves no piece open and
        // finishPiece always gets a closed file.
        piece.Close();
        if (!copied)
            return false;
        // The next piece starts where the copy left the source. With 2500 bytes and full 1000-byte
        // pieces, the loop runs three times, ending at 1000, 2000 and 2500.
        position = SourcePosition(source);
        if (!finishPiece(pieces))
            return false;
        port.ProcessMessages();
    }
    return true;
}

bool RemoveOldDescriptor(TUserPort& port, const QString& destinationDir,
                         const PieceSetDescriptor& set) {
    const QString name = set.BaseName + DescriptorExtension;
    return AskToRemoveExisting(port, destinationDir + name, name);
}

bool FlushOnDriveA(TUserPort& port, const QString& destinationDir, const QString& path) {
    // Any other destination returns at once without a flush.
    if (!destinationDir.startsWith(DriveAPath()))
        return true;
    TFileError error;
    if (FlushToMedium(path, error))
        return true;
    port.MsgBox(error.text, ErrorCaption(), MsgFlags::ErrorOk);
    return false;
}

void WriteSetDescriptor(const TSplitStart& start, qint32 pieces, quint32 checksum,
                        const QString& path) {
    TFileError error;
    if (!WriteDescriptor(start.set.BaseName, start.sourceName, pieces, checksum, start.set.FillChar,
                         path, error))
        throw EAppError(error);
}
