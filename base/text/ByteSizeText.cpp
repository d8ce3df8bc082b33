/*
 * Parses byte sizes typed by the user, such as "1.5 MiB", and formats sizes for display. Split
 * scans the text once into number, fraction and unit. It also reports whether the text is
 * complete, still being typed, or unreadable. Value turns complete parts into bytes, checking for
 * overflow. ReadByteSize reports that state and ParseByteSize the byte count. ByteSizeAtLeast
 * rounds up, so the shown size is never below the real one.
 */
#include "base/text/ByteSizeText.h"

#include <limits>

namespace {
// Fraction digits past nine could only matter below a byte and would overflow the sum.
constexpr int MaxFractionDigits = 9;

struct TParts {
    TByteSizeReading reading = TByteSizeReading::Unreadable;
    qint64 whole = 0;
    qint64 fraction = 0; // the digits after the point as a number
    int fractionDigits = 0;
    // The multiplier of the unit letter; it stays 1 when there is no unit.
    qint64 unit = 1;
};

qint64 UnitFor(QChar letter) {
    // K, M and G in either case are the only units; 0 marks any other character.
    switch (letter.toUpper().unicode()) {
    case 'K':
        return 1024;
    case 'M':
        return 1024 * 1024;
    case 'G':
        return 1024LL * 1024 * 1024;
    default:
        return 0;
    }
}

// Reads "digits [. digits] [blanks] [K|M|G] [B|iB]" between optional blanks.
TParts Split(const QString& text) {
    TParts parts;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    auto incomplete = [&] {
        parts.reading = TByteSizeReading::Incomplete;
        return parts;
    };
    skipBlanks();
    // Empty or blank text counts as incomplete rather than unreadable, so an empty field is not an
    // error.
    if (i == n)
        return incomplete();
    const qsizetype digitsStart = i;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        const int digit = text[i].unicode() - '0';
        // Stops before whole * 10 + digit could exceed the qint64 maximum; the parts stay
        // Unreadable.
        if (parts.whole > (std::numeric_limits<qint64>::max() - digit) / 10)
            return parts;
        parts.whole = parts.whole * 10 + digit;
        ++i;
    }
    // Text without a leading digit, such as ".5" or "K", is unreadable.
    if (i == digitsStart)
        return parts;
    bool point = false;
    if (i < n && text[i] == QLatin1Char('.')) {
        point = true;
        ++i;
        while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            // Digits past the ninth are consumed but ignored: "1.0000000009K" reads as
            // 1.000000000K.
            if (parts.fractionDigits < MaxFractionDigits) {
                parts.fraction = parts.fraction * 10 + (text[i].unicode() - '0');
                ++parts.fractionDigits;
            }
            ++i;
        }
    }
    skipBlanks();
    if (i < n && UnitFor(text[i]) != 0) {
        parts.unit = UnitFor(text[i]);
        ++i;
        // After the unit letter, "i" must be followed by "B", and a lone "B" is also accepted, so
        // "2K", "2KB" and "2KiB" all mean the same.
        if (i < n && text[i].toUpper() == QLatin1Char('I')) {
            ++i;
            if (i == n)
                return incomplete(); // "2Ki" on its way to "2KiB"
            if (text[i].toUpper() != QLatin1Char('B'))
                return parts;
            ++i;
        } else if (i < n && text[i].toUpper() == QLatin1Char('B')) {
            ++i;
        }
    } else if (i < n && text[i].toUpper() == QLatin1Char('B')) {
        ++i; // "100 B"
    }
    skipBlanks();
    // Anything left after the trailing blanks, such as "2KX" or "1 2", makes the text unreadable.
    if (i != n)
        return parts;
    // A byte has no fraction: "1.5" waits for its unit, "1." for its digits.
    if (point && (parts.unit == 1 || parts.fractionDigits == 0))
        return incomplete();
    parts.reading = TByteSizeReading::Complete;
    return parts;
}

std::optional<qint64> Value(const TParts& parts) {
    if (parts.reading != TByteSizeReading::Complete ||
        parts.whole > std::numeric_limits<qint64>::max() / parts.unit)
        return std::nullopt;
    qint64 scale = 1;
    for (int d = 0; d < parts.fractionDigits; ++d)
        scale *= 10;
    // At most 10^9 times 2^30: no overflow.
    const qint64 fractionBytes = parts.fraction * parts.unit / scale;
    const qint64 wholeBytes = parts.whole * parts.unit;
    if (wholeBytes > std::numeric_limits<qint64>::max() - fractionBytes)
        return std::nullopt;
    return wholeBytes + fractionBytes;
}
} // namespace

TByteSizeReading ReadByteSize(const QString& text) {
    const TParts parts = Split(text);
    // Text that is complete in form but whose value overflows reports Unreadable, not Complete.
    if (parts.reading == TByteSizeReading::Complete && !Value(parts))
        return TByteSizeReading::Unreadable;
    return parts.reading;
}

std::optional<qint64> ParseByteSize(const QString& text) {
    return Value(Split(text));
}

QString ByteSizeAtLeast(qint64 bytes) {
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    // Up to 1000 KiB the size is shown in whole KiB, rounded up: 1025 bytes shows "2 KiB".
    if (bytes <= 1000 * 1024LL)
        return QStringLiteral("%1 KiB").arg((bytes + 1023) / 1024);
    // Tenths of the unit, rounded up; "2.0" is shown as "2".
    const bool giga = bytes > 1000 * 1024LL * 1024;
    const qint64 unit = giga ? 1024LL * 1024 * 1024 : 1024LL * 1024;
    // Whole units give the tens, and the remainder is rounded up to a tenth: 1572864 bytes gives
    // 15 tenths, "1.5 MiB", and one byte more gives 16, "1.6 MiB".
    const qint64 tenths = bytes / unit * 10 + ((bytes % unit) * 10 + unit - 1) / unit;
    const QString number = tenths % 10 == 0
                               ? QString::number(tenths / 10)
                               : QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
    return number + (giga ? QStringLiteral(" GiB") : QStringLiteral(" MiB"));
}
