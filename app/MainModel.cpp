/*
 * Turns a byte count, or the size field's text, into the strings the main window shows: a size
 * with units, the field's hint and a piece count. Field text goes through ParseByteSize, and text
 * it cannot read counts as zero bytes.
 */
#include "app/MainModel.h"

#include "base/text/ByteSizeText.h"
#include "engine/set/PieceSet.h"

QString FormatByteSize(qint64 bytes) {
    // Single precision on purpose: the shown figures round as they always have.
    float x = static_cast<float>(bytes);
    if (x < 1000.0f)
        return QString::number(static_cast<double>(x), 'f', 0) + QStringLiteral(" Bytes");
    static const char* const units[] = {" Kb", " Mb", " Gb"};
    for (int unit = 0; unit < 3; ++unit) {
        x = x / 1024.0f;
        // Units step on at 1000, not 1024: 1024000 bytes gives 1000.0 Kb, which moves on to 0.98
        // Mb; in Gb the figure stays whatever its size.
        if (x < 1000.0f || unit == 2)
            return QString::number(static_cast<double>(x), 'f', 2) + QLatin1String(units[unit]);
    }
    return {};
}

QString SizeFieldHint(const QString& sizeText) {
    const qint64 bytes = ParseByteSize(sizeText).value_or(0);
    const QString count = QString::number(bytes);
    if (sizeText.trimmed() == count || bytes < 1000)
        return FormatByteSize(bytes);
    return count + QStringLiteral(" Bytes = ") + FormatByteSize(bytes);
}

QString PieceCountText(qint64 fileSize, const QString& pieceSizeText) {
    return QString::number(PieceCountFor(fileSize, ParseByteSize(pieceSizeText).value_or(0)));
}
