#pragma once

#include <QString>

// Profile (INI) files read and written with the classic rules: section and key names match
// without regard to case, blanks around a value and one pair of surrounding quotes are
// dropped, and value bytes pass through unchanged (each byte becomes one character, so
// callers that expect UTF-8 decode it themselves). Key names shorter than two characters are
// refused: reads return the default, writes false.

QString IniReadString(const QString& section, const QString& key, const QString& defaultValue,
                      const QString& fileName);
qint32 IniReadInteger(const QString& section, const QString& key, qint32 defaultValue,
                      const QString& fileName);
bool IniWriteInteger(const QString& section, const QString& key, qint32 value,
                     const QString& fileName);
