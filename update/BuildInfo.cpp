/*
 * Converts versions between text and TBuildInfo, orders two versions field by field, and splits a
 * version file into its version line and the notes after it, reusing the text parser on that first
 * line.
 */
#include "update/BuildInfo.h"

#include "base/text/TextLines.h"

namespace {
// The low 16 bits of a decimal number; 0 for anything but 1 to 10 digits whose value fits a
// signed 32-bit integer.
quint16 VersionField(QByteArrayView text) {
    // Ten digits at most keeps the qint64 sum far from overflow.
    if (text.isEmpty() || text.size() > 10)
        return 0;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    // 70000 fits 32 bits and becomes 70000 & 0xFFFF = 4464.
    return value > 0x7FFFFFFF ? 0 : static_cast<quint16>(value & 0xFFFF);
}
} // namespace

QString VersionToText(const TBuildInfo& version) {
    if (version == TBuildInfo{})
        return {};
    return QStringLiteral("%1.%2.%3.%4")
        .arg(version.Major)
        .arg(version.Minor)
        .arg(version.Release)
        .arg(version.Build);
}

int CompareVersions(const TBuildInfo& current, const TBuildInfo& other) {
    const quint16 mine[] = {current.Major, current.Minor, current.Release, current.Build};
    const quint16 theirs[] = {other.Major, other.Minor, other.Release, other.Build};
    for (int i = 0; i < 4; ++i)
        if (mine[i] != theirs[i])
            return theirs[i] > mine[i] ? 1 : -1;
    return 0;
}

void ParseVersionText(const QByteArray& text, TBuildInfo& version) {
    // Build is not here: it takes whatever follows the third dot, dots included.
    quint16* const dotted[] = {&version.Major, &version.Minor, &version.Release};
    QByteArrayView rest(text);
    for (quint16* field : dotted) {
        const qsizetype dot = rest.indexOf('.');
        if (dot < 0)
            return;
        *field = VersionField(rest.first(dot));
        rest = rest.sliced(dot + 1);
    }
    if (!rest.isEmpty())
        version.Build = VersionField(rest);
}

TVersionFile ParseVersionFile(const QByteArray& body) {
    const qsizetype nul = body.indexOf('\0');
    QList<QByteArray> lines = SplitTextLines(nul < 0 ? body : body.left(nul));
    TVersionFile file;
    if (lines.isEmpty())
        return file;
    ParseVersionText(lines.takeFirst(), file.Version);
    for (const QByteArray& line : lines)
        file.Rest += line + "\r\n";
    return file;
}
