#include "base/Utf8Text.h"

#include <QStringDecoder>

bool DecodeUtf8(const QByteArray& bytes, QString& text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8(bytes);
    if (utf8.hasError())
        return false;
    text = std::move(decoded);
    return true;
}
