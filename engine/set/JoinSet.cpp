#include "engine/set/JoinSet.h"

#include "base/files/FileError.h"
#include "base/files/FilePaths.h"
#include "engine/set/Descriptor.h"
#include "engine/set/HashList.h"
#include "engine/set/NumberedSet.h"

namespace {
bool ReadDescriptorSet(const QString& path, TJoinSet& set, TFileError& error) {
    PieceSetDescriptor descriptor;
    if (!ReadDescriptor(path, descriptor.BaseName, descriptor.SourceName, descriptor.FillChar,
                        descriptor.Checksum, descriptor.PieceCount, error))
        return false;
    set.kind = TSetKind::Descriptor;
    set.stem = descriptor.BaseName;
    set.outputName = descriptor.SourceName;
    // A negative count joins nothing, as the join's loop from 1 does.
    set.pieceCount = qMax(descriptor.PieceCount, 0);
    if (descriptor.Checksum != 0)
        set.checksum = descriptor.Checksum;
    set.fillChar = descriptor.FillChar;
    return true;
}

// Whether `name` is that of a file the set is read from.
bool NamesFileOfSet(const TJoinSet& set, const QString& name) {
    if (name == FileNameOf(set.path) || name == FileNameOf(set.crcPath))
        return true;
    for (qint32 i = 1; i <= set.pieceCount; ++i)
        if (name == FileNameOf(PiecePath(set, i)))
            return true;
    return false;
}
} // namespace

QString PiecePath(const TJoinSet& set, qint32 number) {
    if (set.kind == TSetKind::Descriptor)
        return set.folder + set.stem + PieceExtension(number, set.fillChar);
    return set.folder + set.stem + QLatin1Char('.') +
           QString::number(set.firstNumber + number - 1)
               .rightJustified(set.digits, QLatin1Char('0'));
}

QString HashListPath(const TJoinSet& set) {
    return set.folder + set.stem + HashListExtension;
}

bool ReadJoinSet(const QString& path, TJoinSet& set, TFileError& error) {
    set = TJoinSet{};
    set.path = path;
    set.folder = FolderOf(path);
    const bool read = IsNumberedSetPath(path) ? ReadNumberedSet(path, set, error)
                                              : ReadDescriptorSet(path, set, error);
    if (!read)
        return false;
    // A descriptor naming one of its own files is refused when a join would write there
    // (CheckJoinTarget, by the file itself rather than its name); a .crc that does is malformed.
    if (set.pieceCount > MaxSetPieces ||
        (set.kind != TSetKind::Descriptor && NamesFileOfSet(set, set.outputName))) {
        error = TFileError::Problem(QStringLiteral("Invalid File: ") + path);
        return false;
    }
    return true;
}
