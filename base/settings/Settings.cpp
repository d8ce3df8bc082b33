/*
 * Reads and writes the program's settings as named values under the single key SettingsKey,
 * through the Reg* store. Each reader supplies that setting's default, and some also enforce a
 * range. Every read goes to the store anew. ReadOperationSettings gathers the five values an
 * operation needs in one call.
 */
#include "base/settings/Settings.h"

#include "base/files/FilePaths.h"
#include "base/process/ProcessValues.h"
#include "base/settings/VXRegFile.h"

#include <QStandardPaths>

const QString SettingsKey = QStringLiteral("Software\\Tessaloom");

namespace {
qint32 ReadInt(const QString& name, qint32 defaultValue) {
    return RegReadInteger(SettingsKey, name, defaultValue);
}
QString ReadText(const QString& name, const QString& defaultValue) {
    return RegReadString(SettingsKey, name, defaultValue);
}
} // namespace

qint32 ReadMediaSetting() {
    const qint32 media = ReadInt(SettingName::Media, 0);
    // An out-of-range value is reset, not clamped: a stored 13 or -1 reads as 0.
    return media >= 0 && media <= MaxMediaSetting ? media : 0;
}

bool ReadFlagSetting(const QString& name) {
    return RegReadBool(SettingsKey, name, false);
}

qint32 ReadStyleSetting() {
    return ReadInt(SettingName::Style, 0);
}
qint32 ReadBackColorSetting() {
    return ReadInt(SettingName::BackColor, DefaultBackColor);
}
qint32 ReadLanguageSetting() {
    return ReadInt(SettingName::Language, 0);
}

QString ReadInitialDirSetting() {
    // The default is worked out at each call, so it follows the current desktop location.
    return ReadText(SettingName::InitialDir, WithTrailingSlash(QStandardPaths::writableLocation(
                                                 QStandardPaths::DesktopLocation)));
}

QString ReadUserSizeSetting(int n) {
    // n is inserted as given: 2 reads "User2", and numbers outside 1..3 read names that have no
    // SettingName constant.
    return ReadText(QStringLiteral("User%1").arg(n), QStringLiteral("0"));
}

QString ReadStandardDelimCharSetting() {
    return ReadText(SettingName::StandardDelimChar, QStringLiteral("_"));
}

QString ReadStandartTempPathSetting() {
    // The fallback is the canonical system temp folder, so an unset value still gives a path
    // ending in "/".
    return ReadText(SettingName::StandartTempPath, TempDir());
}

bool ReadUseStandartTempPathSetting() {
    return RegReadBool(SettingsKey, SettingName::UseStandartTempPath, true);
}

qint32 ReadBufferSizeSetting() {
    return ReadInt(SettingName::BufferSize, DefaultBufferSizeKB);
}

qint32 ReadRecoveryPercentSetting() {
    // qBound clamps rather than resets: 150 reads as 100 and -5 reads as 0.
    return qBound(0, ReadInt(SettingName::RecoveryPercent, 0), 100);
}

QString DriveAPath() {
    const QString stored = ReadText(SettingName::DriveA, QString());
    // An empty stored value counts as unset; a set value gains a trailing slash, so "/mnt/a" gives
    // "/mnt/a/".
    return stored.isEmpty() ? QStringLiteral("/media/floppy/") : WithTrailingSlash(stored);
}

bool WriteIntegerSetting(const QString& name, qint32 value) {
    return RegWriteInteger(SettingsKey, name, value);
}
bool WriteFlagSetting(const QString& name, bool value) {
    return RegWriteBool(SettingsKey, name, value);
}
bool WriteStringSetting(const QString& name, const QString& value) {
    return RegWriteString(SettingsKey, name, value);
}

TOperationSettings ReadOperationSettings() {
    // Braced initialisation fills the fields in declaration order (useTempPath, tempPath,
    // bufferKB, fillChar, driveA), so the readers must stay in this order.
    return {ReadUseStandartTempPathSetting(), ReadStandartTempPathSetting(),
            ReadBufferSizeSetting(), ReadStandardDelimCharSetting(), DriveAPath()};
}
