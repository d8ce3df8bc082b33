#include "app/MainModel.h"

#include "engine/PieceSet.h"

QString FormatByteSize(qint64 bytes) {
    // Single precision on purpose: the shown figures round as they always have.
    float x = static_cast<float>(bytes);
    if (x < 1000.0f)
        return QString::number(static_cast<double>(x), 'f', 0) + QStringLiteral(" Bytes");
    static const char* const units[] = {" Kb", " Mb", " Gb"};
    for (int unit = 0; unit < 3; ++unit) {
        x = x / 1024.0f;
        if (x < 1000.0f || unit == 2)
            return QString::number(static_cast<double>(x), 'f', 2) + QLatin1String(units[unit]);
    }
    return {};
}

std::optional<qint64> ParseByteCount(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

QString PieceCountText(qint64 fileSize, const QString& pieceSizeText) {
    return QString::number(PieceCountFor(fileSize, ParseByteCount(pieceSizeText).value_or(0)));
}
