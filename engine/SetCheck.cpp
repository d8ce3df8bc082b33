/*
 * Judges a piece set after its pieces were read. CheckSet reads the hash list beside the set and
 * has the pieces read with digests and CRC as needed. JudgeSet then marks each piece as missing,
 * unreadable, short, long or corrupt, measured against the common piece size and the listed
 * digests. The totals are compared with the size and checksum the set records, and VerdictOf folds
 * everything into Whole, ChecksumFailed or Broken.
 */
#include "engine/SetCheck.h"

#include "base/FileError.h"
#include "base/FilePaths.h"
#include "engine/FileHelpers.h"
#include "engine/JoinSet.h"

#include <QMap>
#include <QMultiHash>
#include <QSet>

namespace {
// The size most pieces before the last share, the larger on a tie: a piece cut short is the
// usual fault, so one odd piece among two does not set the rule.
qint64 CommonPieceSize(const TSetReading& reading) {
    QMap<qint64, int> counts;
    // The last piece is left out, as it may rightly be shorter, and pieces that were not read do
    // not count.
    for (qsizetype i = 0; i + 1 < reading.pieces.size(); ++i)
        if (reading.pieces[i].state == TPieceRead::Read)
            ++counts[reading.pieces[i].size];
    qint64 size = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() >= most) {
            most = it.value();
            size = it.key();
        }
    return size;
}

TSetVerdict VerdictOf(const TSetCheck& check) {
    // A CRC comparison that was never made is not a failure; only one that was made and failed
    // counts.
    bool checksumFailed = check.crcMatches == false;
    for (const TPieceCheck& piece : check.pieces) {
        if (piece.state == TPieceState::Corrupt)
            checksumFailed = true;
        else if (piece.state != TPieceState::Whole)
            return TSetVerdict::Broken;
    }
    if (check.sizeMatches == false || !check.hashListError.isEmpty())
        return TSetVerdict::Broken;
    return checksumFailed ? TSetVerdict::ChecksumFailed : TSetVerdict::Whole;
}
} // namespace

TSetCheck JudgeSet(const TJoinSet& set, const TSetReading& reading,
                   const QList<THashEntry>& hashEntries) {
    TSetCheck check;
    check.pieceSize = CommonPieceSize(reading);
    QMultiHash<QString, QByteArray> listed;
    for (const THashEntry& entry : hashEntries)
        listed.insert(entry.name, entry.digest);
    QSet<QString> names;
    bool complete = true;
    for (qsizetype i = 0; i < reading.pieces.size(); ++i) {
        const TPieceReading& read = reading.pieces[i];
        const bool last = i + 1 == reading.pieces.size();
        TPieceCheck piece;
        piece.name = FileNameOf(PiecePath(set, static_cast<qint32>(i + 1)));
        names.insert(piece.name);
        complete = complete && read.state == TPieceRead::Read;
        if (read.state != TPieceRead::Read) {
            piece.state =
                read.state == TPieceRead::Missing ? TPieceState::Missing : TPieceState::Unreadable;
            piece.error = read.error;
            check.pieces << piece;
            continue;
        }
        piece.size = read.size;
        check.bytes += read.size;
        // An empty piece is short even when it is the last. Only pieces before the last are
        // measured from below against the common size, while any piece above it is long.
        if (read.size == 0 || (!last && read.size < check.pieceSize))
            piece.state = TPieceState::Short;
        else if (check.pieceSize > 0 && read.size > check.pieceSize)
            piece.state = TPieceState::Long;
        if (!read.digest.isEmpty())
            for (const QByteArray& expected : listed.values(piece.name)) {
                piece.digest = read.digest;
                if (piece.expectedDigest.isEmpty() || expected != read.digest)
                    piece.expectedDigest = expected;
            }
        if (piece.state == TPieceState::Whole && piece.digest != piece.expectedDigest)
            piece.state = TPieceState::Corrupt;
        check.pieces << piece;
    }
    for (const THashEntry& entry : hashEntries)
        if (!names.contains(entry.name))
            ++check.hashListUnmatched;
    // The size is compared only when every piece was read and the set records a size; otherwise
    // sizeMatches stays unset.
    if (complete && set.size)
        check.sizeMatches = check.bytes == *set.size;
    check.crc = reading.crc;
    if (set.checksum && reading.crc)
        check.crcMatches = *set.checksum == *reading.crc;
    check.verdict = VerdictOf(check);
    return check;
}

bool CheckSet(TUserPort& port, const TJoinSet& set, bool withCrc, TSetCheck& check) {
    const QString listPath = HashListPath(set);
    THashList list;
    QString listError;
    const bool listPresent = EntryExistsAt(listPath);
    if (TFileError error; listPresent && !ReadHashList(listPath, list, error, set.folder))
        listError = error.text;
    TSetReading reading;
    if (!ReadSetPieces(port, set, {!list.entries.isEmpty(), false, withCrc && set.checksum},
                       reading))
        return false;
    check = JudgeSet(set, reading, list.entries);
    check.hashListPresent = listPresent;
    check.hashListError = listError;
    check.hashListMalformed = list.malformedLines;
    // The verdict is computed again because the hash-list error is only known here, after JudgeSet
    // gave its own.
    check.verdict = VerdictOf(check);
    return true;
}
