/*
 * Reads and writes single keys of INI profile files by scanning their lines directly. FindKey
 * walks the lines once; it finds the key's first line in the matching section and the place where
 * a new entry of that section belongs. ReadRaw extracts the value and strips its quotes.
 * IniWriteInteger edits the line list and writes it back whole through QSaveFile. Files larger
 * than 16 MiB are neither read nor rewritten.
 */
#include "base/settings/VXIniFile.h"

#include "base/text/TextLines.h"

#include <QFile>
#include <QList>
#include <QSaveFile>
#include <optional>

namespace {
constexpr qint64 kMaxProfileBytes = 16 * 1024 * 1024;

bool SameName(const QByteArray& fromFile, const QString& wanted) {
    // Names are decoded as UTF-8 and trimmed before a case-insensitive comparison, so " Media "
    // matches "media".
    return QString::fromUtf8(fromFile.trimmed()).compare(wanted, Qt::CaseInsensitive) == 0;
}

std::optional<QByteArray> SectionName(const QByteArray& line) {
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith('['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(']');
    // "[General]" has close at 8, and mid(1, 7) gives "General"; a missing ']' takes the rest of
    // the line, so "[General" also names General.
    return trimmed.mid(1, close < 0 ? -1 : close - 1);
}

struct TKeyLine {
    qsizetype index = -1;      // line of the key, -1 when missing
    qsizetype sectionEnd = -1; // line after the last entry of the section, -1 without section
};

TKeyLine FindKey(const QList<QByteArray>& lines, const QString& section, const QString& key) {
    TKeyLine found;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionName(lines[i])) {
            // A later header with the same name turns inSection back on, so duplicated sections
            // are searched as one; sectionEnd starts at the first header and then follows the
            // entries.
            inSection = SameName(*name, section);
            if (inSection && found.sectionEnd < 0)
                found.sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        // Blank lines do not move sectionEnd, so a new key is inserted after the last non-blank
        // line, not after trailing blanks.
        if (!lines[i].trimmed().isEmpty())
            found.sectionEnd = i + 1;
        const qsizetype eq = lines[i].indexOf('=');
        // Only the first matching line counts, and a line without "=" is never taken as a key.
        if (found.index < 0 && eq >= 0 && SameName(lines[i].left(eq), key))
            found.index = i;
    }
    return found;
}

std::optional<QByteArray> ReadRaw(const QString& section, const QString& key,
                                  const QString& fileName) {
    QFile file(fileName);
    // QFile::size reports 0 for a missing file, so a missing file fails at open rather than at the
    // size check.
    if (file.size() > kMaxProfileBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = SplitTextLines(file.readAll());
    const TKeyLine found = FindKey(lines, section, key);
    if (found.index < 0)
        return std::nullopt;
    const QByteArray& line = lines[found.index];
    // Quotes are dropped only when both ends carry the same kind: "\"a b\"" gives a b, while a
    // value opened by one kind and closed by the other keeps both.
    QByteArray value = line.mid(line.indexOf('=') + 1).trimmed();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}
} // namespace

QString IniReadString(const QString& section, const QString& key, const QString& defaultValue,
                      const QString& fileName) {
    // Keys of zero or one character are refused before the file is touched.
    if (key.size() < 2)
        return defaultValue;
    const auto value = ReadRaw(section, key, fileName);
    // An empty value yields the default just as a missing one does, so an empty string is never
    // returned for a present key.
    if (!value || value->isEmpty())
        return defaultValue;
    // fromLatin1 maps each byte to one character, leaving UTF-8 decoding to the caller.
    return QString::fromLatin1(*value);
}

qint32 IniReadInteger(const QString& section, const QString& key, qint32 defaultValue,
                      const QString& fileName) {
    if (key.size() < 2)
        return defaultValue;
    const auto value = ReadRaw(section, key, fileName);
    if (!value)
        return defaultValue;
    bool ok = false;
    // toInt needs the whole trimmed value to be a number: "12abc" or an empty value gives the
    // default.
    const qint32 number = value->toInt(&ok);
    return ok ? number : defaultValue;
}

bool IniWriteInteger(const QString& section, const QString& key, qint32 value,
                     const QString& fileName) {
    if (key.size() < 2)
        return false;
    QByteArray data;
    {
        QFile existing(fileName);
        if (existing.exists()) {
            // A missing file starts from empty data and is created; an existing file that is too
            // large or unreadable is left untouched and false is returned.
            if (existing.size() > kMaxProfileBytes || !existing.open(QIODevice::ReadOnly))
                return false;
            data = existing.readAll();
        }
    }
    QList<QByteArray> lines = SplitTextLines(data);
    const QByteArray entry = key.toUtf8() + '=' + QByteArray::number(value);
    const TKeyLine found = FindKey(lines, section, key);
    if (found.index >= 0) {
        // The whole line is replaced by the caller's spelling of the key and the new number, so
        // the old spacing and case are lost.
        lines[found.index] = entry;
    } else if (found.sectionEnd >= 0) {
        // The entry goes after the section's last non-blank line, or right after its header when
        // the section is empty.
        lines.insert(found.sectionEnd, entry);
    } else {
        // A missing section is appended at the end of the file, followed by its entry.
        lines.append('[' + section.toUtf8() + ']');
        lines.append(entry);
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray& line : lines)
        file.write(line + "\r\n");
    return file.commit();
}
