#include "base/text/Utf8Text.h"

#include <QStringDecoder>
#include <algorithm>

bool DecodeUtf8(const QByteArray& bytes, QString& text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8(bytes);
    if (utf8.hasError())
        return false;
    text = std::move(decoded);
    return true;
}

namespace {
// "\xHH" for a byte or a character below 256.
QString HexEscaped(uint code) {
    return QStringLiteral("\\x") +
           QString::number(code, 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

// C0 but the line feed, DEL and C1: what a terminal would act on instead of showing.
bool IsControl(char16_t code) {
    return (code < 0x20 && code != u'\n') || (code >= 0x7F && code < 0xA0);
}
} // namespace

QString ControlsShown(const QString& text) {
    // Nearly every text has none: it goes out as it is, without a copy (a progress line a piece).
    const auto first =
        std::find_if(text.cbegin(), text.cend(), [](QChar c) { return IsControl(c.unicode()); });
    if (first == text.cend())
        return text;
    QString shown = text.first(first - text.cbegin());
    shown.reserve(text.size() + 3);
    for (auto c = first; c != text.cend(); ++c) {
        if (IsControl(c->unicode()))
            shown += HexEscaped(c->unicode());
        else
            shown += *c;
    }
    return shown;
}

QString NameNotUtf8Text(const QByteArray& bytes) {
    QString shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte >= 0x20 && byte < 0x7F ? QString(QLatin1Char(c)) : HexEscaped(byte);
    }
    return QStringLiteral("The name \"%1\" is not valid UTF-8; it cannot be opened without "
                          "opening another file in its place.")
        .arg(shown);
}
