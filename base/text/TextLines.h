#pragma once

#include <QByteArray>
#include <QList>

// The lines of a text file cut at CR LF, a lone CR or a lone LF; a line break at the very end
// makes no extra empty line.
QList<QByteArray> SplitTextLines(const QByteArray& data);
