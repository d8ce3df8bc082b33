#pragma once

#include <QString>

// The program's settings under SettingsKey, each read when needed with its default and written
// when it changes. Names and defaults are the program's; nothing here caches a value.

extern const QString SettingsKey; // "Software\Tessaloom"

namespace SettingName {
inline const QString Media = QStringLiteral("Media");
inline const QString Batch = QStringLiteral("Batch");
inline const QString NewDir = QStringLiteral("NewDir");
inline const QString ToA = QStringLiteral("ToA");
inline const QString Check = QStringLiteral("Check");
inline const QString Style = QStringLiteral("Style");
inline const QString BackColor = QStringLiteral("BackColor");
inline const QString Language = QStringLiteral("Language");
inline const QString InitialDir = QStringLiteral("InitialDir");
inline const QString User1 = QStringLiteral("User1");
inline const QString User2 = QStringLiteral("User2");
inline const QString User3 = QStringLiteral("User3");
inline const QString StandardDelimChar = QStringLiteral("StandardDelimChar");
inline const QString StandartTempPath = QStringLiteral("StandartTempPath");
inline const QString UseStandartTempPath = QStringLiteral("UseStandartTempPath");
inline const QString BufferSize = QStringLiteral("BufferSize");
inline const QString DriveA = QStringLiteral("DriveA");
inline const QString HashList = QStringLiteral("HashList");       // a split writes BASE.sha256
inline const QString ShellScript = QStringLiteral("ShellScript"); // a split writes BASE.sh
inline const QString RecoveryPercent = QStringLiteral("RecoveryPercent");
} // namespace SettingName

constexpr qint32 DefaultBackColor = 15793151; // cream: red 255, green 251, blue 240
constexpr qint32 DefaultBufferSizeKB = 100;

// Readers of the settings table with their defaults.
// Entries of the media list: the five first presets, the user's three sizes, five newer presets.
constexpr qint32 MaxMediaSetting = 12;
qint32 ReadMediaSetting();                 // 0..MaxMediaSetting, anything else reads as 0
bool ReadFlagSetting(const QString& name); // Batch, NewDir, ToA, Check: clear by default
qint32 ReadStyleSetting();                 // 0
qint32 ReadBackColorSetting();             // cream
qint32 ReadLanguageSetting();              // 0: choose by keyboard layout
QString ReadInitialDirSetting();           // the user's desktop directory
QString ReadUserSizeSetting(int n);        // User1..User3, "0"
QString ReadStandardDelimCharSetting();    // "_"; the fill-character check is the caller's
QString ReadStandartTempPathSetting();     // TempDir()
bool ReadUseStandartTempPathSetting();     // set
qint32 ReadBufferSizeSetting();            // 100 (KB), unclamped
qint32 ReadRecoveryPercentSetting();       // 0 (no recovery files), clamped to 0..100
// The directory that stands for drive A:, ending with "/": the settings value DriveA, a string
// the program reads and never writes, else /media/floppy/.
QString DriveAPath();

// The settings an operation works with, read at once when it starts; the front ends hand them
// to the engine, which reads no settings itself.
struct TOperationSettings {
    bool useTempPath = true;               // UseStandartTempPath
    QString tempPath;                      // StandartTempPath
    qint32 bufferKB = DefaultBufferSizeKB; // BufferSize, unclamped
    QString fillChar;                      // StandardDelimChar, unchecked
    QString driveA;                        // DriveAPath()
};
TOperationSettings ReadOperationSettings();

// Writers; they report whether the value was stored.
bool WriteIntegerSetting(const QString& name, qint32 value);
bool WriteFlagSetting(const QString& name, bool value);
bool WriteStringSetting(const QString& name, const QString& value);
