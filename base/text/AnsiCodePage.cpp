/*
 * Converts between QString and Windows-1252 bytes using one 32-entry table for 0x80..0x9F; every
 * other byte value maps to the code point of the same number.
 */
#include "base/text/AnsiCodePage.h"

#include <QList>

namespace {
// 0x80..0x9F; the rest of the page equals Latin-1. Unassigned codes map to themselves.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char UnicodeToAnsi(char32_t ucs) {
    if (ucs < 0x80 || (ucs >= 0xA0 && ucs <= 0xFF))
        return static_cast<char>(ucs);
    // The table is scanned for the code point, and its index i gives the byte 0x80 + i; anything
    // else becomes '?'.
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == ucs)
            return static_cast<char>(0x80 + i);
    return '?';
}
} // namespace

QChar AnsiCharToUnicode(unsigned char code) {
    if (code >= 0x80 && code <= 0x9F)
        return QChar(kHighControls[code - 0x80]);
    return QChar(code);
}

QByteArray ToAnsi(const QString& text) {
    QByteArray result;
    result.reserve(text.size());
    // toUcs4 joins surrogate pairs, so a character beyond U+FFFF yields one '?', not two.
    for (char32_t ucs : text.toUcs4())
        result.append(UnicodeToAnsi(ucs));
    return result;
}

QString FromAnsi(const QByteArray& bytes) {
    QString result;
    result.reserve(bytes.size());
    for (char c : bytes)
        result.append(AnsiCharToUnicode(static_cast<unsigned char>(c)));
    return result;
}
