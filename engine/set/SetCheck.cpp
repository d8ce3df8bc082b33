/*
 * Judges a set's pieces and reports on them. CheckSet reads the set's .sha256 list when one exists
 * and has ReadSetPieces read every piece. JudgeSet then gives each piece a state from its read
 * result, its size against the common size and its digest against the list. VerdictOf folds those
 * states, together with the size and CRC comparisons, into one verdict. PieceStateWord and
 * PieceLine turn a piece's state into report text.
 */
#include "engine/set/SetCheck.h"

#include "base/files/FileError.h"
#include "base/files/FilePaths.h"
#include "engine/copy/FileHelpers.h"
#include "engine/set/JoinSet.h"
#include "i18n/Language.h"

#include <QMap>
#include <QMultiHash>
#include <QSet>

namespace {
// The size most pieces before the last share, the larger on a tie: a piece cut short is the
// usual fault, so one odd piece among two does not set the rule.
qint64 CommonPieceSize(const TSetReading& reading) {
    QMap<qint64, int> counts;
    // The last piece is left out, since it may rightly be shorter.
    for (qsizetype i = 0; i + 1 < reading.pieces.size(); ++i)
        if (reading.pieces[i].state == TPieceRead::Read)
            ++counts[reading.pieces[i].size];
    qint64 size = 0;
    int most = 0;
    // QMap walks sizes in ascending order and ">=" lets a later size take a tie: counts of 2 for
    // size 90 and 2 for size 100 give 100.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() >= most) {
            most = it.value();
            size = it.key();
        }
    return size;
}

TSetVerdict VerdictOf(const TSetCheck& check) {
    bool checksumFailed = check.crcMatches == false;
    // Corrupt pieces and a CRC mismatch only lead to ChecksumFailed; a missing, unreadable, short
    // or long piece makes the set Broken at once.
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
    // A multi-hash keeps every digest a list gives for one name.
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
        // The total size is compared only when every piece was read.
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
        // With a common size of 100: a 90-byte middle piece is Short, a 90-byte last piece stays
        // Whole, an empty piece is Short anywhere, and 120 bytes is Long even for the last.
        if (read.size == 0 || (!last && read.size < check.pieceSize))
            piece.state = TPieceState::Short;
        else if (check.pieceSize > 0 && read.size > check.pieceSize)
            piece.state = TPieceState::Long;
        // The first listed digest is kept unless a later one differs from the piece's, so any
        // disagreeing entry for the name makes the piece Corrupt below.
        if (!read.digest.isEmpty())
            for (const QByteArray& expected : listed.values(piece.name)) {
                piece.digest = read.digest;
                if (piece.expectedDigest.isEmpty() || expected != read.digest)
                    piece.expectedDigest = expected;
            }
        // A piece absent from the list, or not hashed, has both digests empty and stays Whole.
        if (piece.state == TPieceState::Whole && piece.digest != piece.expectedDigest)
            piece.state = TPieceState::Corrupt;
        check.pieces << piece;
    }
    // Entries naming no piece of the set are counted, not judged.
    for (const THashEntry& entry : hashEntries)
        if (!names.contains(entry.name))
            ++check.hashListUnmatched;
    if (complete && set.size)
        check.sizeMatches = check.bytes == *set.size;
    check.crc = reading.crc;
    if (set.checksum && reading.crc)
        check.crcMatches = *set.checksum == *reading.crc;
    check.verdict = VerdictOf(check);
    return check;
}

TOutcome CheckSet(TUserPort& port, const TJoinSet& set, bool withCrc, TSetCheck& check,
                  THashList* listRead) {
    const QString listPath = HashListPath(set);
    THashList list;
    QString listError;
    const bool listPresent = EntryExistsAt(listPath);
    // A list that cannot be read does not stop the check; its error is kept and makes the verdict
    // Broken.
    if (TFileError error; listPresent && !ReadHashList(listPath, list, error, set.folder))
        listError = error.text;
    TSetReading reading;
    // Any outcome of reading other than Done is passed on before `check` is touched.
    if (const TOutcome read = ReadSetPieces(
            port, set, {!list.entries.isEmpty(), false, withCrc && set.checksum}, reading);
        read != TOutcome::Done)
        return read;
    check = JudgeSet(set, reading, list.entries);
    check.hashListPresent = listPresent;
    check.hashListError = listError;
    check.hashListMalformed = list.malformedLines;
    // The verdict is recomputed because the list's error is set only after JudgeSet gave its
    // verdict.
    check.verdict = VerdictOf(check);
    if (listRead)
        *listRead = list;
    return TOutcome::Done;
}

const char* PieceStateWord(TPieceState state) {
    switch (state) {
    case TPieceState::Whole:
        return "ok";
    case TPieceState::Missing:
        return "missing";
    case TPieceState::Unreadable:
        return "unreadable";
    case TPieceState::Short:
        return "short";
    case TPieceState::Long:
        return "long";
    case TPieceState::Corrupt:
        return "corrupt";
    }
    return "";
}

QString PieceLine(const TPieceCheck& piece, const TSetCheck& check, const QString& hashListName) {
    const QString head = piece.name + QStringLiteral(": ");
    switch (piece.state) {
    case TPieceState::Whole:
        // A whole piece that the existing list does not name is reported as such.
        return head + (check.hashListPresent && piece.expectedDigest.isEmpty()
                           ? QStringLiteral("OK (not in %1)").arg(hashListName)
                           : QStringLiteral("OK"));
    case TPieceState::Missing:
        return head + QStringLiteral("missing");
    case TPieceState::Unreadable:
        return head + QStringLiteral("unreadable: ") + piece.error;
    case TPieceState::Short:
    case TPieceState::Long:
        if (piece.size == 0)
            return head + QStringLiteral("short: empty");
        return head + QStringLiteral("%1: %2 bytes, the pieces before the last hold %3")
                          .arg(QLatin1String(PieceStateWord(piece.state)))
                          .arg(piece.size)
                          .arg(check.pieceSize);
    case TPieceState::Corrupt:
        return head + QStringLiteral("corrupt: its SHA-256 is %1, %2 says %3")
                          .arg(QString::fromLatin1(piece.digest.toHex()), hashListName,
                               QString::fromLatin1(piece.expectedDigest.toHex()));
    }
    return head;
}

QString NothingJoinedText() {
    return LangText(StringId::NothingJoined);
}
