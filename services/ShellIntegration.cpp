#include "services/ShellIntegration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <QXmlStreamWriter>
#include <algorithm>
#include <functional>
#include <optional>

namespace {
// A string value in a desktop entry: these escapes are undone before anything else reads it.
QString DesktopEntryValue(const QString& value) {
    QString escaped;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    // Leading spaces would be taken for padding after "=".
    if (escaped.startsWith(QLatin1Char(' ')))
        escaped.replace(0, 1, QStringLiteral("\\s"));
    return escaped;
}

// One argument of an Exec line, before the string escapes. Only arguments that need it are
// quoted, since simpler parsers (xdg-mime's among them) take the first word of the line as the
// program. "%" introduces a field code even inside quotes, so a literal one is doubled.
QString ExecArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\r\"'\\><~|&;$*?#()`");
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString result;
    if (needsQuotes)
        result += QLatin1Char('"');
    for (const QChar c : argument) {
        if (needsQuotes && (c == QLatin1Char('"') || c == QLatin1Char('`') ||
                            c == QLatin1Char('$') || c == QLatin1Char('\\')))
            result += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            result += QLatin1Char('%');
        result += c;
    }
    if (needsQuotes)
        result += QLatin1Char('"');
    return result;
}

// The Exec value for `program` followed by the field code.
QString ExecLine(const QString& program, const QString& fieldCode) {
    return ExecArgument(program) + QLatin1Char(' ') + fieldCode;
}

using TDesktopEntryKeys = QList<std::pair<QString, QString>>;

QByteArray DesktopEntryContent(const TDesktopEntryKeys& keys) {
    QString text = QStringLiteral("[Desktop Entry]\n");
    for (const auto& [key, value] : keys)
        text += key + QLatin1Char('=') + DesktopEntryValue(value) + QLatin1Char('\n');
    return text.toUtf8();
}

bool SaveAtomically(const QString& path, const QByteArray& content) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    return file.commit();
}

// A MIME subtype keeps to letters, digits and a few marks; anything else becomes "-".
QString MimeTypeFor(const QString& typeName) {
    QString subtype = typeName.toLower();
    for (QChar& c : subtype) {
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                             (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                             c == QLatin1Char('.') || c == QLatin1Char('+') ||
                             c == QLatin1Char('-') || c == QLatin1Char('_');
        if (!allowed)
            c = QLatin1Char('-');
    }
    return QStringLiteral("application/x-") + subtype;
}

// Globs are matched in any letter case unless marked otherwise, so one lower-case pattern
// covers "X.QVX" too. No icon is named: the package can only name themed icons, and the
// program path is none.
QByteArray MimePackageContent(const QString& mimeType, const QString& glob,
                              const QString& comment) {
    QByteArray content;
    QXmlStreamWriter xml(&content);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(
        QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeStartElement(QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), mimeType);
    xml.writeTextElement(QStringLiteral("comment"), comment);
    xml.writeEmptyElement(QStringLiteral("glob"));
    xml.writeAttribute(QStringLiteral("pattern"), glob);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return content;
}

bool IsGroupHeader(const QByteArray& line) {
    return line.trimmed().startsWith('[');
}

// The key of a "key=value" line, empty for headers, comments and blank lines.
QByteArray KeyOf(const QByteArray& line) {
    const QByteArray trimmed = line.trimmed();
    const qsizetype equals = trimmed.indexOf('=');
    if (trimmed.startsWith('#') || IsGroupHeader(trimmed) || equals < 0)
        return {};
    return trimmed.left(equals).trimmed();
}

QByteArray ValueOf(const QByteArray& line) {
    return line.mid(line.indexOf('=') + 1).trimmed();
}

// Sets `key` in `group` to newValue(old value), editing the lines in place so that comments,
// other groups and their order survive. Repeated lines of the key are merged into the first.
void SetKey(QByteArrayList& lines, const QByteArray& group, const QByteArray& key,
            const std::function<QByteArray(const QByteArray&)>& newValue) {
    const QByteArray header = '[' + group + ']';
    qsizetype at = 0;
    while (at < lines.size() && lines[at].trimmed() != header)
        ++at;
    if (at == lines.size()) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QByteArray();
        lines << header << key + '=' + newValue({});
        return;
    }
    std::optional<qsizetype> keyLine;
    QByteArray oldValue;
    qsizetype lastFilled = at;
    for (qsizetype i = at + 1; i < lines.size() && !IsGroupHeader(lines[i]);) {
        if (KeyOf(lines[i]).compare(key, Qt::CaseInsensitive) == 0) {
            oldValue += ValueOf(lines[i]) + ';';
            if (!keyLine) {
                keyLine = i;
            } else {
                lines.removeAt(i);
                continue;
            }
        }
        if (!lines[i].trimmed().isEmpty())
            lastFilled = i;
        ++i;
    }
    const QByteArray line = key + '=' + newValue(oldValue);
    if (keyLine)
        lines[*keyLine] = line;
    else
        lines.insert(lastFilled + 1, line);
}

// The desktop entries that `key` in `group` names, from all its lines, in order.
QByteArrayList KeyEntries(const QByteArrayList& lines, const QByteArray& group,
                          const QByteArray& key) {
    QByteArrayList ids;
    bool inGroup = false;
    for (const QByteArray& line : lines) {
        if (IsGroupHeader(line)) {
            inGroup = line.trimmed() == '[' + group + ']';
            continue;
        }
        if (!inGroup || KeyOf(line).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray& id : ValueOf(line).split(';'))
            if (!id.trimmed().isEmpty() && !ids.contains(id.trimmed()))
                ids << id.trimmed();
    }
    return ids;
}

// Makes desktopId the type's default and adds it to the type's associations, unless the user
// already chose: a default naming another program stays, and so does a list of associations
// that already holds ours, in the user's order.
QByteArray MimeAppsListWithDefault(const QByteArray& existing, const QByteArray& mimeType,
                                   const QByteArray& desktopId) {
    QByteArrayList lines = existing.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    if (KeyEntries(lines, "Default Applications", mimeType).isEmpty())
        SetKey(lines, "Default Applications", mimeType,
               [&](const QByteArray&) { return desktopId; });
    const QByteArrayList associated = KeyEntries(lines, "Added Associations", mimeType);
    if (!associated.contains(desktopId))
        SetKey(lines, "Added Associations", mimeType, [&](const QByteArray&) {
            return (QByteArrayList{desktopId} + associated).join(';') + ';';
        });
    return lines.join('\n') + '\n';
}

QByteArray ReadWholeFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// `content` without the desktop entries `ids` in the keys of `groups`; a key left without
// entries goes. Every other line stays as it was.
QByteArray WithoutEntries(const QByteArray& content, const QByteArrayList& groups,
                          const QByteArrayList& ids) {
    QByteArrayList lines = content.split('\n');
    bool inGroup = false;
    for (qsizetype i = 0; i < lines.size();) {
        if (IsGroupHeader(lines[i]))
            inGroup = groups.contains(lines[i].trimmed().mid(1).chopped(1));
        const QByteArray key = KeyOf(lines[i]);
        QByteArrayList kept;
        bool removed = false;
        for (const QByteArray& id : ValueOf(lines[i]).split(';')) {
            if (!inGroup || key.isEmpty())
                break;
            if (ids.contains(id.trimmed()))
                removed = true;
            else if (!id.trimmed().isEmpty())
                kept << id.trimmed();
        }
        if (removed && kept.isEmpty()) {
            lines.removeAt(i);
            continue;
        }
        if (removed)
            lines[i] = key + '=' + kept.join(';') + ';';
        ++i;
    }
    return lines.join('\n');
}

// Whether a desktop file has nothing but group headers and blank lines left.
bool HoldsOnlyHeaders(const QByteArray& content) {
    const QByteArrayList lines = content.split('\n');
    return std::all_of(lines.begin(), lines.end(), [](const QByteArray& line) {
        return line.trimmed().isEmpty() || IsGroupHeader(line);
    });
}

// Takes the desktop entries `ids` out of the keys of `groups` in the file at `path`, when
// there is one; a file that held nothing else goes. False when a change could not be saved.
bool RemoveEntriesFrom(const QString& path, const QByteArrayList& groups,
                       const QByteArrayList& ids) {
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    file.close();
    const QByteArray rest = WithoutEntries(content, groups, ids);
    if (rest == content)
        return true;
    return HoldsOnlyHeaders(rest) ? QFile::remove(path) : SaveAtomically(path, rest);
}

// Removes the file or link at `path`; false only when it is still there.
bool RemoveIfPresent(const QString& path) {
    const QFileInfo info(path);
    return (!info.exists() && !info.isSymLink()) || QFile::remove(path);
}

// The value of `key` in the main group of the desktop entry at `path`, escapes left in place.
QString ReadDesktopEntryKey(const QString& path, const QByteArray& key) {
    bool inMainGroup = false;
    for (const QByteArray& line : ReadWholeFile(path).split('\n')) {
        if (IsGroupHeader(line))
            inMainGroup = line.trimmed() == "[Desktop Entry]";
        else if (inMainGroup && KeyOf(line) == key)
            return QString::fromUtf8(ValueOf(line));
    }
    return {};
}

// The program an Exec value starts: its first word, with the string escapes, the quoting and
// "%%" undone.
QString ExecProgram(const QString& exec) {
    QString value;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c != QLatin1Char('\\') || i + 1 == exec.size()) {
            value += c;
            continue;
        }
        const QChar next = exec[++i];
        value += next == QLatin1Char('s')   ? QLatin1Char(' ')
                 : next == QLatin1Char('n') ? QLatin1Char('\n')
                 : next == QLatin1Char('t') ? QLatin1Char('\t')
                 : next == QLatin1Char('r') ? QLatin1Char('\r')
                                            : next;
    }
    QString word;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (quoted && c == QLatin1Char('\\') && i + 1 < value.size())
            word += value[++i];
        else if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(' ') && !quoted && !word.isEmpty())
            break;
        else if (c != QLatin1Char(' ') || quoted)
            word += c;
    }
    return word.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

// The user's own data folder, ending with "/".
QString UserDataDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/');
}

// The files at `relativePath` in the system's data folders, the user's own left aside, in the
// order the desktop looks them up.
QStringList SystemDataFiles(const QString& relativePath) {
    QStringList found =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, relativePath);
    found.removeIf([](const QString& path) { return path.startsWith(UserDataDir()); });
    return found;
}

// Whether the system's entry for desktopId (the first in the system's data folders, the user's
// own left aside) starts `program`, named by its path or found on PATH.
bool SystemEntryRuns(const QString& desktopId, const QString& program) {
    const QString entry = SystemDataFiles(QStringLiteral("applications/") + desktopId).value(0);
    const QString started = ExecProgram(ReadDesktopEntryKey(entry, "Exec"));
    if (entry.isEmpty() || started.isEmpty())
        return false;
    const QString startedPath =
        started.contains(QLatin1Char('/')) ? started : QStandardPaths::findExecutable(started);
    const QString canonical = QFileInfo(startedPath).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(program).canonicalFilePath();
}

// The databases only speed up lookups; a missing or failing tool leaves the files valid.
void RunIfInstalled(const QString& program, const QStringList& arguments) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(path, arguments);
    if (!process.waitForStarted(3000))
        return;
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

// The "Open With" entry for any file that earlier versions wrote beside the type's entry.
QByteArray LegacyOpenWithId(const QString& typeName) {
    return (typeName + QStringLiteral("-sendto.desktop")).toUtf8();
}

// The type's package in a MIME folder.
QString MimePackageName(const QString& typeName) {
    return QStringLiteral("packages/") + typeName.toLower() + QStringLiteral(".xml");
}

// Removes the user's desktop entries `ids` and their lines in the folder's type cache, which
// launchers read in place of the entries; a cache left with no lines goes too. False when an
// entry stays.
bool RemoveUserEntries(const QByteArrayList& ids) {
    const QString applicationsDir = UserDataDir() + QStringLiteral("applications/");
    bool removedAll = true;
    for (const QByteArray& id : ids)
        removedAll = RemoveIfPresent(applicationsDir + QString::fromUtf8(id)) && removedAll;
    RemoveEntriesFrom(applicationsDir + QStringLiteral("mimeinfo.cache"), {"MIME Cache"}, ids);
    return removedAll;
}

} // namespace

bool RegisterFileType(const QString& extension, const QString& commandProgramPath,
                      const QString& iconPath, const QString& typeName,
                      const QString& typeDescription) {
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString configHome =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (extension.isEmpty() || typeName.isEmpty() || typeName.contains(QLatin1Char('/')) ||
        dataHome.isEmpty() || configHome.isEmpty())
        return false;
    const QString mimeType = MimeTypeFor(typeName);
    const QString desktopId = typeName + QStringLiteral(".desktop");
    const QString dottedExtension =
        extension.startsWith(QLatin1Char('.')) ? extension : QLatin1Char('.') + extension;

    // Earlier versions offered the program for any file with an entry that claimed
    // application/octet-stream, which made it the opener of every unknown file.
    RemoveUserEntries({LegacyOpenWithId(typeName)});

    // A package installed for every user declares the same type and entry, in every language
    // and with the themed icon; copies under the user's folders would only hide those, and
    // outlive the package. So nothing is written while the system declares the type and its
    // entry starts this very program.
    const QString packageName = MimePackageName(typeName);
    if (!SystemDataFiles(QStringLiteral("mime/") + packageName).isEmpty() &&
        SystemEntryRuns(desktopId, commandProgramPath))
        return true;

    const QString mimeDir = dataHome + QStringLiteral("/mime");
    const QString packagePath = mimeDir + QLatin1Char('/') + packageName;
    if (!SaveAtomically(packagePath,
                        MimePackageContent(mimeType, QLatin1Char('*') + dottedExtension.toLower(),
                                           typeDescription)))
        return false;

    const QString applicationsDir = dataHome + QStringLiteral("/applications");
    TDesktopEntryKeys entry{
        {QStringLiteral("Type"), QStringLiteral("Application")},
        {QStringLiteral("Name"), typeName},
    };
    // A comment that repeats the name only adds noise to menus (and validators say so).
    if (!typeDescription.isEmpty() && typeDescription.compare(typeName, Qt::CaseInsensitive) != 0)
        entry.append({QStringLiteral("Comment"), typeDescription});
    entry.append({QStringLiteral("Exec"), ExecLine(commandProgramPath, QStringLiteral("%f"))});
    if (!iconPath.isEmpty())
        entry.append({QStringLiteral("Icon"), iconPath});
    entry.append({QStringLiteral("MimeType"), mimeType + QLatin1Char(';')});
    entry.append({QStringLiteral("Terminal"), QStringLiteral("false")});
    entry.append({QStringLiteral("Categories"), QStringLiteral("Utility;Archiving;")});
    if (!SaveAtomically(applicationsDir + QLatin1Char('/') + desktopId, DesktopEntryContent(entry)))
        return false;

    const QString mimeAppsPath = configHome + QStringLiteral("/mimeapps.list");
    if (!SaveAtomically(mimeAppsPath,
                        MimeAppsListWithDefault(ReadWholeFile(mimeAppsPath), mimeType.toUtf8(),
                                                desktopId.toUtf8())))
        return false;

    RunIfInstalled(QStringLiteral("update-mime-database"), {mimeDir});
    RunIfInstalled(QStringLiteral("update-desktop-database"), {applicationsDir});
    return true;
}

bool UnregisterFileType(const QString& typeName) {
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString configHome =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (typeName.isEmpty() || typeName.contains(QLatin1Char('/')) || dataHome.isEmpty() ||
        configHome.isEmpty())
        return false;
    const QByteArrayList ids = {(typeName + QStringLiteral(".desktop")).toUtf8(),
                                LegacyOpenWithId(typeName)};
    bool removed = RemoveUserEntries(ids);
    removed = RemoveEntriesFrom(configHome + QStringLiteral("/mimeapps.list"),
                                {"Default Applications", "Added Associations"}, ids) &&
              removed;

    const QString mimeDir = dataHome + QStringLiteral("/mime/");
    const QString packagePath = mimeDir + MimePackageName(typeName);
    if (QFileInfo::exists(packagePath)) {
        removed = QFile::remove(packagePath) && removed;
        // Without packages the rest of the folder is only the database built from them.
        if (QDir(mimeDir + QStringLiteral("packages")).isEmpty())
            QDir(mimeDir).removeRecursively();
        else
            RunIfInstalled(QStringLiteral("update-mime-database"), {mimeDir});
    }
    return removed;
}
