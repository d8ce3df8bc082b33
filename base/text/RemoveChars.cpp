/*
 * Copies `text` character by character, keeping only those that `chars` lacks.
 */
#include "base/text/RemoveChars.h"

QString RemoveChars(const QString& text, const QString& chars) {
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (!chars.contains(c))
            result.append(c);
    return result;
}
