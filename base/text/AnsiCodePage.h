#pragma once

#include <QByteArray>
#include <QString>

// The 8-bit code page of fill characters, batch files and the per-control language texts:
// Windows-1252. Characters it lacks become "?".
QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& bytes);
QChar AnsiCharToUnicode(unsigned char code);
