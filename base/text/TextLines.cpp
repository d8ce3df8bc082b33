/*
 * Scans the bytes once, cutting at each CR or LF and skipping the LF after a CR; a final break
 * leaves start at the end, so nothing more is added.
 */
#include "base/text/TextLines.h"

QList<QByteArray> SplitTextLines(const QByteArray& data) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] != '\r' && data[i] != '\n')
            continue;
        lines.append(data.mid(start, i - start));
        if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < data.size())
        lines.append(data.mid(start));
    return lines;
}
