/*
 * Writes and reads SHA-256 lists in sha256sum's format. HashListContent turns each piece, then the
 * whole file, into a line through EntryLine. ParseHashList splits text into lines, skips blank and
 * "#" lines and hands the rest to Entry, which checks the digest through Digest and undoes escapes
 * through Unescaped. ReadHashList reads the file, bounded by MaxHashListBytes, before parsing.
 */
#include "engine/set/HashList.h"

#include "base/files/FileError.h"
#include "base/files/WholeFile.h"
#include "base/text/TextLines.h"

#include <cctype>
#include <optional>

namespace {
constexpr int kDigestBytes = 32;

QByteArray EntryLine(const THashEntry& entry) {
    QByteArray name = entry.name.toUtf8();
    // Only a name holding a backslash or a line break is escaped, and the whole line then starts
    // with "\": the name "a\b" becomes "\<hex>  a\\b".
    const bool escaped = name.contains('\\') || name.contains('\n') || name.contains('\r');
    if (escaped) {
        // Backslashes are doubled first; doubling them after the line breaks would also double the
        // backslash of each "\n" just written.
        name.replace("\\", "\\\\");
        name.replace("\n", "\\n");
        name.replace("\r", "\\r");
    }
    return (escaped ? "\\" : "") + entry.digest.toHex() + "  " + name + '\n';
}

std::optional<QByteArray> Digest(const QByteArray& hex) {
    // fromHex skips characters that are not hex digits, so the length and every character are
    // checked before it.
    if (hex.size() != 2 * kDigestBytes)
        return std::nullopt;
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    return QByteArray::fromHex(hex);
}

// The name of an escaped line: "\\" for a backslash, "\n" and "\r" for line breaks.
std::optional<QByteArray> Unescaped(const QByteArray& name) {
    QByteArray plain;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] != '\\') {
            plain += name[i];
            continue;
        }
        // A trailing backslash, or a backslash before any character but "\", "n" or "r", makes the
        // line malformed.
        if (++i == name.size())
            return std::nullopt;
        switch (name[i]) {
        case '\\':
            plain += '\\';
            break;
        case 'n':
            plain += '\n';
            break;
        case 'r':
            plain += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return plain;
}

// "<hex>  name", "<hex> *name" or "SHA256 (name) = <hex>", after any leading "\".
std::optional<THashEntry> Entry(QByteArray line) {
    const bool escaped = line.startsWith('\\');
    if (escaped)
        line.remove(0, 1);
    QByteArray name;
    std::optional<QByteArray> digest;
    if (line.startsWith("SHA256 (")) {
        // The last separator is taken, so "SHA256 (a) = b) = <hex>" names "a) = b"; close is -1
        // when there is no separator.
        const qsizetype close = line.lastIndexOf(") = ");
        if (close < 8)
            return std::nullopt;
        name = line.mid(8, close - 8);
        digest = Digest(line.mid(close + 4));
    } else {
        // Plain lines need 64 hex digits, a space, then a space (text mode) or "*" (binary mode):
        // 66 bytes before the name.
        if (line.size() < 2 * kDigestBytes + 3 || line[2 * kDigestBytes] != ' ' ||
            (line[2 * kDigestBytes + 1] != ' ' && line[2 * kDigestBytes + 1] != '*'))
            return std::nullopt;
        name = line.mid(2 * kDigestBytes + 2);
        digest = Digest(line.left(2 * kDigestBytes));
    }
    if (!digest || name.isEmpty())
        return std::nullopt;
    if (escaped) {
        const auto plain = Unescaped(name);
        if (!plain)
            return std::nullopt;
        name = *plain;
    }
    return THashEntry{QString::fromUtf8(name), *digest};
}
} // namespace

QByteArray HashListContent(const QList<THashEntry>& pieces, const THashEntry& whole) {
    QByteArray content;
    for (const THashEntry& piece : pieces)
        content += EntryLine(piece);
    return content + "# " + EntryLine(whole);
}

THashList ParseHashList(const QByteArray& data) {
    THashList list;
    for (const QByteArray& line : SplitTextLines(data)) {
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        if (const auto entry = Entry(line))
            list.entries << *entry;
        else
            ++list.malformedLines;
    }
    return list;
}

bool ReadHashList(const QString& path, THashList& list, TFileError& error, const QString& within) {
    QByteArray data;
    if (!ReadFileHead(path, MaxHashListBytes, data, error, within))
        return false;
    // A file over the limit fails as a whole rather than being parsed from a cut-off head.
    if (data.size() > MaxHashListBytes) {
        error = TFileError::Problem(QStringLiteral("Invalid File: ") + path);
        return false;
    }
    list = ParseHashList(data);
    return true;
}
