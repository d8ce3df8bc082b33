/*
 * Rebuilds the set from the descriptor after a split, opens and measures each piece without
 * reading its bytes, then writes the hash list and shell script beside the descriptor. Both go
 * through WriteBeside, which first asks to remove an existing file of that name and then writes
 * the whole content. A piece that cannot be read stops the work before either file is written.
 */
#include "engine/split/SplitExtras.h"

#include "base/files/FileError.h"
#include "base/files/FilePaths.h"
#include "base/files/WholeFile.h"
#include "base/port/UserPort.h"
#include "engine/OperationMessages.h"
#include "engine/copy/WorkFile.h"
#include "engine/scripts/ShellScript.h"
#include "engine/set/HashList.h"
#include "engine/set/JoinSet.h"
#include "engine/set/SetReading.h"
#include "i18n/Language.h"

#include <sys/stat.h>

namespace {
// Anything but Done has already been shown to the user, so callers only pass it on.
TOutcome WriteBeside(TUserPort& port, const QString& path, const QByteArray& content) {
    if (const TOutcome clear = AskToRemoveExisting(port, path, FileNameOf(path));
        clear != TOutcome::Done)
        return clear;
    if (TFileError error; !WriteWholeFile(path, content, error))
        return ShowFailure(port, error.text);
    return TOutcome::Done;
}

// Executable for whoever may read it, as a script from an archive would be.
void MakeExecutable(const QString& path) {
    struct stat info {};
    const QByteArray native = path.toUtf8();
    // lstat leaves a symlink alone; each read bit gains its execute bit, so 0644 becomes 0755 and
    // 0640 becomes 0750. A failure is ignored.
    if (::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode))
        ::chmod(native.constData(), info.st_mode | ((info.st_mode & 0444) >> 2));
}
} // namespace

TOutcome WriteSplitExtras(TUserPort& port, const QString& descriptorPath,
                          const TSplitDigests* hashes, bool script) {
    TJoinSet set;
    if (TFileError error; !ReadJoinSet(descriptorPath, set, error))
        return ShowFailure(port, error.text);
    TSetReading reading;
    // Empty wants: each piece is only opened and measured, with no progress window.
    if (const TOutcome read = ReadSetPieces(port, set, {}, reading); read != TOutcome::Done)
        return read;
    // Digests for other pieces than the set's would describe another file.
    if (hashes && hashes->pieces.size() != set.pieceCount)
        return ShowFailure(port, LangFormat(StringId::FileSizeChanged, set.outputName));
    QList<THashEntry> entries;
    QStringList names;
    qint64 size = 0;
    for (qint32 i = 1; i <= set.pieceCount; ++i) {
        const TPieceReading& piece = reading.pieces[i - 1];
        // Every piece must be read before anything is written; the first one that is not names its
        // path and error.
        if (piece.state != TPieceRead::Read)
            return ShowFailure(
                port, LangText(StringId::CannotReadPiece).arg(PiecePath(set, i), piece.error));
        names << FileNameOf(PiecePath(set, i));
        if (hashes)
            entries << THashEntry{names.last(), hashes->pieces[i - 1]};
        // The sum of the measured sizes is the size the script is told to rebuild.
        size += piece.size;
    }
    const QString listPath = HashListPath(set);
    if (hashes) {
        const TOutcome written =
            WriteBeside(port, listPath, HashListContent(entries, {set.outputName, hashes->whole}));
        if (written != TOutcome::Done)
            return written;
    }
    if (script) {
        const QString scriptPath = set.folder + set.stem + ShellScriptExtension;
        const TOutcome written =
            WriteBeside(port, scriptPath,
                        ShellScriptContent(set.outputName, names, size, FileNameOf(listPath)));
        if (written != TOutcome::Done)
            return written;
        // Made executable only after the script's content is written.
        MakeExecutable(scriptPath);
    }
    return TOutcome::Done;
}
