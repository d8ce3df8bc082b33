/*
 * Builds the one line printed after a split or a join, from the piece count, the piece size, the
 * folder and, when there is one, the CRC-32.
 */
#include "cli/OperationSummary.h"

#include "engine/set/JoinSet.h"

namespace {
// The folder as people write it: without the separator it ends with, but "/" itself.
QString FolderText(const QString& folder) {
    // Drops one trailing separator: "/data/out/" becomes "/data/out", while "/" stays "/" because
    // its size is 1.
    return folder.size() > 1 && folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
}

QString PiecesText(qint32 count) {
    return count == 1 ? QStringLiteral("1 piece") : QStringLiteral("%1 pieces").arg(count);
}

QString CrcText(quint32 checksum) {
    // Lowercase hex padded with zeros to eight digits, so 0xff reads "CRC-32 000000ff".
    return QStringLiteral("CRC-32 %1").arg(checksum, 8, 16, QLatin1Char('0'));
}
} // namespace

QString PieceSizeText(qint64 bytes) {
    static const struct {
        qint64 size;
        const char* name;
    } units[] = {{1LL << 40, "TiB"}, {1LL << 30, "GiB"}, {1LL << 20, "MiB"}, {1LL << 10, "KiB"}};
    // Units are tried from the largest down, and the first that divides the size exactly wins:
    // 104857600 gives "100 MiB", 1536 gives "1536 bytes" because 1536 % 1024 is 512, and 0 matches
    // no unit and gives "0 bytes".
    for (const auto& unit : units)
        if (bytes >= unit.size && bytes % unit.size == 0)
            return QStringLiteral("%1 %2").arg(bytes / unit.size).arg(QLatin1String(unit.name));
    return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
}

QString SplitSummary(const QString& sourceName, qint32 pieces, qint64 pieceSize,
                     const QString& folder, std::optional<quint32> checksum) {
    QString line =
        QStringLiteral("Split %1 into %2 of %3 in %4")
            .arg(sourceName, PiecesText(pieces), PieceSizeText(pieceSize), FolderText(folder));
    if (checksum)
        line += QStringLiteral(", ") + CrcText(*checksum);
    return line;
}

QString JoinSummary(const TJoinSet& set, const QString& folder) {
    QString line = QStringLiteral("Joined %1 from %2 into %3")
                       .arg(set.outputName, PiecesText(set.pieceCount), FolderText(folder));
    // " checked" is added only when the set records a checksum; without one the line ends at the
    // folder.
    if (set.checksum)
        line += QStringLiteral(", ") + CrcText(*set.checksum) + QStringLiteral(" checked");
    return line;
}
