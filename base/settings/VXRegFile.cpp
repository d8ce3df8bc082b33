/*
 * Keeps registry-style keys and named values in QSettings INI files under the user's config
 * folder. Locate maps "Software\Name\Sub..." to the file Name/Name.conf and a group joined with
 * "/". ReadValue and WriteValue open a fresh QSettings at each call. The Reg* functions convert
 * between QSettings values and 32-bit integers, flags and strings. Integers and flags are stored
 * as decimal text.
 */
#include "base/settings/VXRegFile.h"

#include "base/settings/VXIniFile.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace {
struct TKeyLocation {
    QString file;
    QString group; // sub-keys below "Software\<Name>", joined by "/"
};

std::optional<TKeyLocation> Locate(const QString& keyPath) {
    // Empty parts from doubled or trailing backslashes are dropped, so "Software\Tessaloom\" gives
    // two parts.
    const QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts[0].compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    for (const QString& part : parts)
        if (part.contains(QLatin1Char('/')) || part == QLatin1String("..") ||
            part == QLatin1String("."))
            return std::nullopt;
    const QString configHome =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (configHome.isEmpty())
        return std::nullopt;
    // "Software\Tessaloom\Recent" under config home H gives the file H/Tessaloom/Tessaloom.conf
    // and the group Recent; "Software" matches without regard to case, while the name keeps its
    // case.
    return TKeyLocation{configHome + QLatin1Char('/') + parts[1] + QLatin1Char('/') + parts[1] +
                            QStringLiteral(".conf"),
                        parts.mid(2).join(QLatin1Char('/'))};
}

std::optional<QVariant> ReadValue(const QString& keyPath, const QString& name) {
    const auto where = Locate(keyPath);
    // Reading never opens a missing file: there is no value, and callers fall back to their
    // defaults.
    if (!where || !QFileInfo(where->file).isFile())
        return std::nullopt;
    QSettings store(where->file, QSettings::IniFormat);
    if (!where->group.isEmpty())
        store.beginGroup(where->group);
    const QVariant value = store.value(name);
    // A format error in the file counts as no value, whatever QSettings returned.
    if (!value.isValid() || store.status() != QSettings::NoError)
        return std::nullopt;
    return value;
}

bool WriteValue(const QString& keyPath, const QString& name, const QVariant& value) {
    const auto where = Locate(keyPath);
    if (!where)
        return false;
    QSettings store(where->file, QSettings::IniFormat);
    // A read-only file reports false before anything is changed.
    if (!store.isWritable())
        return false;
    if (!where->group.isEmpty())
        store.beginGroup(where->group);
    // Each write rewrites the file and syncs it to the disk, several milliseconds; the window
    // stores its options after every change and every operation, most of them unchanged.
    if (value.typeId() == QMetaType::QString && store.contains(name) &&
        store.value(name).typeId() == QMetaType::QString &&
        store.value(name).toString() == value.toString())
        return true;
    // Integers and flags reach this function as strings too, so an unchanged value of any kind
    // skips the rewrite; sync writes at once, so status() reports this write.
    store.setValue(name, value);
    store.sync();
    return store.status() == QSettings::NoError;
}

// A stored integer must fit 32 bits, either signed or as an unsigned DWORD.
std::optional<qint32> AsDword(const QVariant& value) {
    // A value that QSettings split at commas into a list is not a number.
    if (value.typeId() == QMetaType::QStringList)
        return std::nullopt;
    bool ok = false;
    const qlonglong number = value.toString().trimmed().toLongLong(&ok);
    // Signed and unsigned 32-bit ranges are both accepted: 4294967295 passes through the unsigned
    // cast to become -1, while "1.5" or "abc" fails toLongLong.
    if (!ok || number < -2147483648LL || number > 4294967295LL)
        return std::nullopt;
    return static_cast<qint32>(static_cast<quint32>(number));
}
} // namespace

QString RegKeyFile(const QString& keyPath) {
    const auto where = Locate(keyPath);
    return where ? where->file : QString();
}

bool RegKeyExists(const QString& keyPath) {
    const auto where = Locate(keyPath);
    if (!where || !QFileInfo(where->file).isReadable())
        return false;
    // A key path of just "Software\Name" exists whenever its file is readable, even if the file is
    // empty.
    if (where->group.isEmpty())
        return true;
    QSettings store(where->file, QSettings::IniFormat);
    store.beginGroup(where->group);
    // A sub-key exists only when its group holds values or further groups; an empty group reads as
    // missing.
    return !store.childKeys().isEmpty() || !store.childGroups().isEmpty();
}

qint32 RegReadInteger(const QString& keyPath, const QString& name, qint32 defaultValue) {
    const auto value = ReadValue(keyPath, name);
    if (!value)
        return defaultValue;
    // A stored value that is not a 32-bit number yields the default, as a missing one does.
    return AsDword(*value).value_or(defaultValue);
}

bool RegWriteInteger(const QString& keyPath, const QString& name, qint32 value) {
    return WriteValue(keyPath, name, QString::number(value));
}

bool RegReadBool(const QString& keyPath, const QString& name, bool defaultValue) {
    const auto value = ReadValue(keyPath, name);
    if (!value)
        return defaultValue;
    const auto dword = AsDword(*value);
    // Only exactly 1 reads as true; 0, 2 or -1 read as false, and non-numbers give the default.
    return dword ? *dword == 1 : defaultValue;
}

bool RegWriteBool(const QString& keyPath, const QString& name, bool value) {
    return RegWriteInteger(keyPath, name, value ? 1 : 0);
}

QString RegReadString(const QString& keyPath, const QString& name, const QString& defaultValue) {
    const auto value = ReadValue(keyPath, name);
    if (!value)
        return defaultValue;
    // QSettings turns an unquoted value with commas (as a hand edit leaves it) into a list;
    // the line's own text is the value then.
    if (value->typeId() == QMetaType::QStringList) {
        const auto where = Locate(keyPath);
        // ReadValue succeeded, so Locate did too and where holds a value; QSettings keeps
        // top-level values in the [General] section, so the raw read looks there.
        const QString section = where->group.isEmpty() ? QStringLiteral("General") : where->group;
        const QString raw = IniReadString(section, name, QString(), where->file);
        // IniReadString returns one character per byte; toLatin1 recovers the bytes and fromUtf8
        // decodes them, so non-ASCII text after a comma comes back intact.
        return QString::fromUtf8(raw.toLatin1());
    }
    return value->toString();
}

bool RegWriteString(const QString& keyPath, const QString& name, const QString& value) {
    return WriteValue(keyPath, name, value);
}
