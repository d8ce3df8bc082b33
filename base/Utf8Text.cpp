/*
 * Strict UTF-8 decoding of file names, and the message shown for a name that fails it.
 */
#include "base/Utf8Text.h"

#include <QStringDecoder>

bool DecodeUtf8(const QByteArray& bytes, QString& text) {
    // Stateless: an incomplete sequence at the end is not kept back for a later call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8(bytes);
    if (utf8.hasError())
        return false;
    text = std::move(decoded);
    return true;
}

QString NameNotUtf8Text(const QByteArray& bytes) {
    QString shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Printable ASCII is shown as it is, and every other byte as \x followed by two upper-case
        // hex digits.
        shown += byte >= 0x20 && byte < 0x7F
                     ? QString(QLatin1Char(c))
                     : QStringLiteral("\\x") +
                           QString::number(byte, 16).rightJustified(2, QLatin1Char('0')).toUpper();
    }
    return QStringLiteral("The name \"%1\" is not valid UTF-8; it cannot be opened without "
                          "opening another file in its place.")
        .arg(shown);
}
