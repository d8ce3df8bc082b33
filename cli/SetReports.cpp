/*
 * Renders the results of `info` and `verify` for a split set as text lines or as one JSON
 * document, and returns the exit status that goes with them. The OrNull helpers turn an absent
 * optional or an empty string into JSON null, so a field is written even when it has no value.
 * SetFields gives the common head of each document, and PrintJson escapes DEL and the C1 controls
 * before printing. ReportVerify builds the text from PieceLine, the hash list notes, CrcLine and
 * VerdictLine, and adds the recovery line when recovery files were checked.
 */
#include "cli/SetReports.h"

#include "base/files/FilePaths.h"
#include "base/port/MessageFlags.h"
#include "cli/CliOutput.h"
#include "cli/ExitStatus.h"
#include "cli/RecoveryCommands.h"
#include "engine/copy/FileHelpers.h"
#include "engine/set/JoinSet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Lowercase hex padded to eight digits: 0x5c0d6af4 gives "5c0d6af4" and 0xff gives "000000ff".
QString Hex8(quint32 value) {
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0'));
}

QJsonValue OrNull(const std::optional<quint32>& crc) {
    return crc ? QJsonValue(Hex8(*crc)) : QJsonValue();
}

QJsonValue OrNull(const std::optional<qint64>& number) {
    // The number becomes a double, which is exact only up to 2^53.
    return number ? QJsonValue(double(*number)) : QJsonValue();
}

QJsonValue OrNull(const std::optional<bool>& flag) {
    // An absent flag becomes null, so "not checked" stays distinct from false.
    return flag ? QJsonValue(*flag) : QJsonValue();
}

QJsonValue OrNull(const QString& text) {
    // An empty string becomes null rather than "".
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QJsonValue HexOrNull(const QByteArray& digest) {
    // Digest bytes become lowercase hex; an empty digest becomes null.
    return digest.isEmpty() ? QJsonValue() : QJsonValue(QString::fromLatin1(digest.toHex()));
}

void PrintJson(const QJsonObject& document) {
    // JSON escapes the C0 controls but leaves DEL and C1 raw; written as its own escapes they
    // pass Print unchanged and still read back as the names they are part of.
    const QString json = QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented));
    QString text;
    text.reserve(json.size());
    for (const QChar c : json)
        if (c.unicode() >= 0x7F && c.unicode() < 0xA0)
            text += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            text += c;
    Print(stdout, text);
}

// The fields every report of a set starts with.
QJsonObject SetFields(const TJoinSet& set) {
    // Any kind other than Descriptor reports "numbered", and the fill character is null for such a
    // set.
    return {
        {QStringLiteral("set"), set.path},
        {QStringLiteral("kind"), set.kind == TSetKind::Descriptor ? QStringLiteral("descriptor")
                                                                  : QStringLiteral("numbered")},
        {QStringLiteral("sourceName"), set.outputName},
        {QStringLiteral("baseName"), set.stem},
        {QStringLiteral("pieceCount"), set.pieceCount},
        {QStringLiteral("checksum"), OrNull(set.checksum)},
        {QStringLiteral("size"), OrNull(set.size)},
        {QStringLiteral("fillChar"),
         set.kind == TSetKind::Descriptor ? QJsonValue(FillCharText(set.fillChar)) : QJsonValue()},
        {QStringLiteral("crcFile"), OrNull(set.crcPath)},
    };
}

const char* VerdictWord(TSetVerdict verdict) {
    switch (verdict) {
    case TSetVerdict::Whole:
        return "whole";
    case TSetVerdict::ChecksumFailed:
        return "checksum-failed";
    case TSetVerdict::Broken:
        return "broken";
    }
    // A value outside the enum gives an empty word.
    return "";
}

QString CrcLine(const TJoinSet& set, const TSetCheck& check) {
    // Four outcomes: no CRC recorded; CRC not checked (crcMatches is empty because some piece
    // could not be read); a match; a mismatch showing both values.
    if (!set.checksum)
        return QStringLiteral("CRC-32: none recorded");
    if (!check.crcMatches)
        return QStringLiteral("CRC-32: %1 recorded, not checked: not every piece could be read")
            .arg(Hex8(*set.checksum));
    if (*check.crcMatches)
        return QStringLiteral("CRC-32: %1 matches").arg(Hex8(*set.checksum));
    // This relies on check.crc being set whenever crcMatches holds false.
    return QStringLiteral("CRC-32: the pieces give %1, the set records %2")
        .arg(Hex8(*check.crc), Hex8(*set.checksum));
}

// "1 missing, 2 short" and what else failed; the pieces and bytes of a whole set.
QString VerdictLine(const TJoinSet& set, const TSetCheck& check) {
    if (check.verdict == TSetVerdict::Whole) {
        QStringList checked;
        if (check.crcMatches)
            checked << QStringLiteral("CRC-32 matches");
        int hashed = 0;
        // A piece counts when the hash list gave it an expected digest, so with 3 of 5 listed the
        // line reads "SHA-256 of 3 of 5 pieces match".
        for (const TPieceCheck& piece : check.pieces)
            hashed += piece.expectedDigest.isEmpty() ? 0 : 1;
        if (hashed > 0)
            checked << QStringLiteral("SHA-256 of %1 of %2 pieces match")
                           .arg(hashed)
                           .arg(check.pieces.size());
        if (check.sizeMatches)
            checked << QStringLiteral("size matches");
        // This applies when no CRC was checked, no piece was hashed and no size was compared.
        if (checked.isEmpty())
            checked << QStringLiteral("sizes only: the set records no checksum");
        return QStringLiteral("Whole: %1, %2 pieces, %3 bytes (%4).")
            .arg(set.outputName)
            .arg(check.pieces.size())
            .arg(check.bytes)
            .arg(checked.join(QStringLiteral(", ")));
    }
    QStringList faults;
    // States are counted in a fixed order, and only those with a count above zero are listed, for
    // example "2 missing, 1 short".
    for (TPieceState state : {TPieceState::Missing, TPieceState::Unreadable, TPieceState::Short,
                              TPieceState::Long, TPieceState::Corrupt}) {
        const auto count =
            std::count_if(check.pieces.cbegin(), check.pieces.cend(),
                          [state](const TPieceCheck& p) { return p.state == state; });
        if (count > 0)
            faults << QStringLiteral("%1 %2").arg(count).arg(QLatin1String(PieceStateWord(state)));
    }
    // Comparing the optional with false holds only when a value is present and false; a size that
    // was not checked adds no fault.
    if (check.sizeMatches == false)
        faults << QStringLiteral("the pieces do not add up to the recorded size");
    if (check.crcMatches == false)
        faults << QStringLiteral("the CRC-32 does not match");
    if (!check.hashListError.isEmpty())
        faults << QStringLiteral("the hash list cannot be read");
    // Any verdict other than Broken is labelled "Checksum failed", since a whole set returned
    // earlier.
    return (check.verdict == TSetVerdict::Broken ? QStringLiteral("Broken: ")
                                                 : QStringLiteral("Checksum failed: ")) +
           faults.join(QStringLiteral(", ")) + QLatin1Char('.');
}
// Broken, and any value outside the enum, map to Stopped.
int ExitStatusFor(TSetVerdict verdict) {
    switch (verdict) {
    case TSetVerdict::Whole:
        return CliExit::Done;
    case TSetVerdict::ChecksumFailed:
        return CliExit::BadChecksum;
    case TSetVerdict::Broken:
        break;
    }
    return CliExit::Stopped;
}
} // namespace

int ReportInfo(const TJoinSet& set, bool json) {
    QJsonArray pieces;
    QString lines;
    int missing = 0;
    qint64 total = 0;
    // Pieces are numbered from 1 to pieceCount, and a missing piece adds 0 to the total.
    for (qint32 i = 1; i <= set.pieceCount; ++i) {
        const QString piece = PiecePath(set, i);
        const bool present = FileExistsAt(piece);
        const qint64 size = present ? FileSizeOf(piece) : 0;
        missing += present ? 0 : 1;
        total += size;
        lines += present ? QStringLiteral("  %1  %2 bytes\n").arg(FileNameOf(piece)).arg(size)
                         : QStringLiteral("  %1  missing\n").arg(FileNameOf(piece));
        pieces.append(QJsonObject{
            {QStringLiteral("number"), i},
            {QStringLiteral("name"), FileNameOf(piece)},
            {QStringLiteral("present"), present},
            {QStringLiteral("size"), present ? QJsonValue(double(size)) : QJsonValue()}});
    }
    // Done needs only every piece file to exist; their sizes are shown but not checked here.
    const int status = missing == 0 ? CliExit::Done : CliExit::Stopped;
    if (json) {
        QJsonObject document = SetFields(set);
        document.insert(QStringLiteral("pieces"), pieces);
        // For example, 21 pieces with 2 missing gives 19.
        document.insert(QStringLiteral("presentPieces"), set.pieceCount - missing);
        document.insert(QStringLiteral("presentBytes"), double(total));
        PrintJson(document);
        return status;
    }
    QString out;
    if (set.kind == TSetKind::Descriptor)
        out += QStringLiteral("Descriptor:     %1\n").arg(set.path);
    else
        out += QStringLiteral("Set:            %1\n").arg(set.path);
    out += QStringLiteral("Source name:    %1\n").arg(set.outputName);
    out += QStringLiteral("Base name:      %1\n").arg(set.stem);
    out += QStringLiteral("Pieces:         %1\n").arg(set.pieceCount);
    out += QStringLiteral("Checksum:       %1\n")
               .arg(set.checksum ? Hex8(*set.checksum) : QStringLiteral("none"));
    if (set.size)
        out += QStringLiteral("Size:           %1 bytes\n").arg(*set.size);
    if (!set.crcPath.isEmpty())
        out += QStringLiteral("CRC file:       %1\n").arg(set.crcPath);
    // The fill character is printed as FillCharText gives it and, in parentheses, as its own
    // value.
    if (set.kind == TSetKind::Descriptor)
        out += QStringLiteral("Fill character: %1 (%2)\n")
                   .arg(FillCharText(set.fillChar))
                   .arg(set.fillChar);
    out += lines;
    out += QStringLiteral("Present:        %1 of %2 pieces, %3 bytes\n")
               .arg(set.pieceCount - missing)
               .arg(set.pieceCount)
               .arg(total);
    Print(stdout, out);
    return status;
}

int ReportVerify(const TJoinSet& set, const TSetCheck& check, bool json,
                 const TPar2Verification* recovery) {
    // The status is worked out once and is the same for the text and the JSON output.
    const int status = ExitStatusFor(check.verdict);
    const QString listName = FileNameOf(HashListPath(set));
    if (json) {
        QJsonArray pieces;
        // Piece numbers are taken from position, from 1.
        for (qsizetype i = 0; i < check.pieces.size(); ++i) {
            const TPieceCheck& piece = check.pieces[i];
            pieces.append(QJsonObject{
                {QStringLiteral("number"), double(i + 1)},
                {QStringLiteral("name"), piece.name},
                {QStringLiteral("state"), QLatin1String(PieceStateWord(piece.state))},
                {QStringLiteral("size"), piece.size < 0 ? QJsonValue() : double(piece.size)},
                {QStringLiteral("sha256"), HexOrNull(piece.digest)},
                {QStringLiteral("expectedSha256"), HexOrNull(piece.expectedDigest)},
                {QStringLiteral("error"), OrNull(piece.error)},
            });
        }
        QJsonObject document = SetFields(set);
        // A piece size of 0 or less is written as null.
        document.insert(QStringLiteral("pieceSize"),
                        check.pieceSize > 0 ? QJsonValue(double(check.pieceSize)) : QJsonValue());
        document.insert(QStringLiteral("bytes"), double(check.bytes));
        document.insert(QStringLiteral("pieces"), pieces);
        document.insert(QStringLiteral("crc32"),
                        QJsonObject{{QStringLiteral("recorded"), OrNull(set.checksum)},
                                    {QStringLiteral("computed"), OrNull(check.crc)},
                                    {QStringLiteral("matches"), OrNull(check.crcMatches)}});
        document.insert(QStringLiteral("sizeMatches"), OrNull(check.sizeMatches));
        document.insert(QStringLiteral("hashList"),
                        QJsonObject{{QStringLiteral("path"), HashListPath(set)},
                                    {QStringLiteral("present"), check.hashListPresent},
                                    {QStringLiteral("error"), OrNull(check.hashListError)},
                                    {QStringLiteral("unmatchedEntries"), check.hashListUnmatched},
                                    {QStringLiteral("malformedLines"), check.hashListMalformed}});
        // Recovery is null when recovery files were not checked.
        document.insert(QStringLiteral("recovery"),
                        recovery ? QJsonValue(RecoveryJson(*recovery)) : QJsonValue());
        document.insert(QStringLiteral("verdict"), QLatin1String(VerdictWord(check.verdict)));
        document.insert(QStringLiteral("exitStatus"), status);
        PrintJson(document);
        return status;
    }
    QString out;
    for (const TPieceCheck& piece : check.pieces)
        out += PieceLine(piece, check, listName) + QLatin1Char('\n');
    // A hash list that could not be read gets its own line, next to the fault in the verdict.
    if (!check.hashListError.isEmpty())
        out +=
            listName + QStringLiteral(": unreadable: ") + check.hashListError + QLatin1Char('\n');
    // Names from the list are not printed: they come from a file anyone may have written.
    if (check.hashListUnmatched > 0)
        out += QStringLiteral("%1: %2 entries name no piece of this set and were ignored\n")
                   .arg(listName)
                   .arg(check.hashListUnmatched);
    // Malformed lines are only counted, like unmatched entries.
    if (check.hashListMalformed > 0)
        out += QStringLiteral("%1: %2 lines are no entries and were ignored\n")
                   .arg(listName)
                   .arg(check.hashListMalformed);
    out += CrcLine(set, check) + QLatin1Char('\n');
    // The size line appears only when the set records a size; when it was compared, both numbers
    // are shown whether or not they agree.
    if (set.size)
        out += check.sizeMatches
                   ? QStringLiteral("Size: %1 bytes recorded, the pieces hold %2\n")
                         .arg(*set.size)
                         .arg(check.bytes)
                   : QStringLiteral("Size: %1 bytes recorded, not checked: not every piece could "
                                    "be read\n")
                         .arg(*set.size);
    out += VerdictLine(set, check) + QLatin1Char('\n');
    // The recovery verdict comes last, after the set's own verdict.
    if (recovery)
        out += RecoveryLine(*recovery) + QLatin1Char('\n');
    Print(stdout, out);
    return status;
}

int ReportUnreadableSet(const QString& path, const QString& error, bool json) {
    // The error goes to standard error even with `json`; the JSON document goes to standard
    // output.
    Print(stderr, ErrorCaption() + QStringLiteral(": ") + error + QLatin1Char('\n'));
    if (json)
        PrintJson({{QStringLiteral("set"), path},
                   {QStringLiteral("error"), error},
                   {QStringLiteral("exitStatus"), CliExit::Stopped}});
    return CliExit::Stopped;
}
