#pragma once

#include <QByteArray>
#include <QString>

// Decodes `bytes` as UTF-8 into `text`; false, leaving `text` alone, when they are not valid
// UTF-8. A lenient decoder would put U+FFFD in place of the bad bytes, and the text would then
// name another file than the bytes did.
bool DecodeUtf8(const QByteArray& bytes, QString& text);

// Why a name given as `bytes` that are not UTF-8 is refused, the bytes outside printable ASCII
// shown as \xFF: the program handles names as text, and this one would come back from it as
// the name of another file.
QString NameNotUtf8Text(const QByteArray& bytes);

// `text` as a terminal may show it: every control character but the line feed (C0, DEL and C1)
// written as \xHH, as NameNotUtf8Text writes bytes. A name from a descriptor, a .crc or the file
// system could otherwise drive the terminal (ESC, BEL) or overwrite what it says (CR).
QString ControlsShown(const QString& text);
