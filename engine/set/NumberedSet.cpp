/*
 * Recognises and reads plain numbered sets. IsNumberedSetPath decides by the name alone.
 * ReadNumberedSet fills a TJoinSet whose path and folder are already set: it takes the stem and
 * digit width from the name, reads a NAME.crc through ReadCrcFile when one is opened or found, and
 * scans the folder with PieceNumbersIn for the first number and the piece count. ReadCrcFile may
 * overwrite outputName, so it runs after outputName defaults to the stem.
 */
#include "engine/set/NumberedSet.h"

#include "base/files/FileError.h"
#include "base/files/FilePaths.h"
#include "base/files/WholeFile.h"
#include "base/text/TextLines.h"
#include "base/text/Utf8Text.h"
#include "engine/copy/FileHelpers.h"
#include "engine/set/Descriptor.h"
#include "engine/set/JoinSet.h"

#include <QDir>
#include <cctype>

namespace {
const QString kCrcExtension = QStringLiteral(".crc");

bool IsCrcName(const QString& name) {
    // Something must come before ".crc", so a file named only ".crc" is not a set; ".CRC" counts
    // too.
    return name.size() > kCrcExtension.size() && name.endsWith(kCrcExtension, Qt::CaseInsensitive);
}

bool AllDigits(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool AllHexDigits(const QByteArray& text) {
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool InvalidFile(const QString& path, TFileError& error) {
    error = TFileError::Problem(QStringLiteral("Invalid File: ") + path);
    return false;
}

// Reads the .crc at `path`; one found beside the pieces must lie in their folder (`within`).
bool ReadCrcFile(const QString& path, const QString& within, TJoinSet& set, TFileError& error) {
    QByteArray data;
    if (!ReadFileHead(path, MaxDescriptorBytes, data, error, within))
        return false;
    if (data.size() > MaxDescriptorBytes)
        return InvalidFile(path, error);
    bool found = false;
    for (const QByteArray& line : SplitTextLines(data)) {
        // Lines without "=" and unknown keys are skipped; keys are trimmed and compared in lower
        // case, and a repeated key's later line wins.
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed().toLower();
        const QByteArray value = line.mid(equals + 1).trimmed();
        bool ok = true;
        if (key == "filename") {
            // Decoded leniently, bytes that are not UTF-8 would name another file.
            ok = DecodeUtf8(value, set.outputName) &&
                 DescriptorNameProblem(set.outputName).isEmpty();
        } else if (key == "size") {
            // At most 18 digits stay below 2^63, and 8 hex digits fit in 32 bits, so neither
            // conversion can overflow.
            ok = AllDigits(QString::fromLatin1(value)) && value.size() <= 18;
            set.size = value.toLongLong();
        } else if (key == "crc32") {
            ok = AllHexDigits(value) && value.size() <= 8;
            set.checksum = value.toUInt(nullptr, 16);
        } else {
            continue;
        }
        if (!ok)
            return InvalidFile(path, error);
        // Only the three known keys count, so a .crc holding none of them fails below.
        found = true;
    }
    return found || InvalidFile(path, error);
}

// The numbers of the pieces NAME.<digits> in `folder`, each written as a set writes it: padded
// with zeros to `digits`, or in full when longer.
QList<qint64> PieceNumbersIn(const QString& folder, const QString& stem, int digits) {
    const QString prefix = stem + QLatin1Char('.');
    QList<qint64> numbers;
    // Hidden and system files are listed too, so a piece with those attributes still counts.
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!name.startsWith(prefix))
            continue;
        const QString number = name.mid(prefix.size());
        // With digits 3: "001" and "1000" are kept, while "01" (shorter) and "0001" (longer, with
        // a leading zero) are not.
        if (!AllDigits(number) || number.size() > 18 ||
            (number.size() != digits && (number.size() < digits || number[0] == QLatin1Char('0'))))
            continue;
        numbers << number.toLongLong();
    }
    return numbers;
}
} // namespace

bool IsNumberedSetPath(const QString& path) {
    const QString name = FileNameOf(path);
    if (IsCrcName(name))
        return true;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && name.size() - dot - 1 >= 3 && AllDigits(name.mid(dot + 1));
}

bool ReadNumberedSet(const QString& path, TJoinSet& set, TFileError& error) {
    set.kind = TSetKind::Numbered;
    // The file named must be one to read (a pipe would block its reader).
    if (QByteArray head; !ReadFileHead(path, 0, head, error))
        return false;
    const QString name = FileNameOf(path);
    if (IsCrcName(name)) {
        set.stem = name.chopped(kCrcExtension.size());
        set.crcPath = path;
    } else {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        set.stem = name.left(dot);
        // For "movie.0001" the stem is "movie" and digits is 4; a .crc path keeps the default
        // width of 3.
        set.digits = static_cast<int>(name.size() - dot - 1);
        if (FileExistsAt(set.folder + set.stem + kCrcExtension))
            set.crcPath = set.folder + set.stem + kCrcExtension;
    }
    if (!DescriptorNameProblem(set.stem).isEmpty())
        return InvalidFile(path, error);
    set.outputName = set.stem;
    // A .crc opened directly may lie anywhere; one found beside the pieces is read within their
    // folder.
    if (!set.crcPath.isEmpty() &&
        !ReadCrcFile(set.crcPath, set.crcPath == path ? QString() : set.folder, set, error))
        return false;

    const QList<qint64> numbers = PieceNumbersIn(set.folder, set.stem, set.digits);
    set.firstNumber = numbers.contains(0) ? 0 : 1;
    qint64 last = set.firstNumber;
    for (qint64 number : numbers)
        last = qMax(last, number);
    // A .crc that records an empty file stands for a set of no pieces.
    const qint64 count = numbers.isEmpty() && set.size == 0 ? 0 : last - set.firstNumber + 1;
    // Capping at MaxSetPieces + 1 keeps a huge number inside qint32 while still making ReadJoinSet
    // refuse the set.
    set.pieceCount = static_cast<qint32>(qMin<qint64>(count, MaxSetPieces + 1));
    return true;
}
