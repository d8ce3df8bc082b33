#pragma once

#include <QByteArray>
#include <QString>

// Decodes `bytes` as UTF-8 into `text`; false, leaving `text` alone, when they are not valid
// UTF-8. A lenient decoder would put U+FFFD in place of the bad bytes, and the text would then
// name another file than the bytes did.
bool DecodeUtf8(const QByteArray& bytes, QString& text);
