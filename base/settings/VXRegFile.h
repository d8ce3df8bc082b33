#pragma once

#include <QString>

// Named integer and string values under a key path such as "Software\Tessaloom", kept in a
// per-user INI file: $XDG_CONFIG_HOME/Tessaloom/Tessaloom.conf, values at the top level.
// Every call opens the store afresh, so nothing is cached; the file is made on the first write.
// Key paths outside "Software\<Name>" are refused: readers return their default, writers false.

// The file that holds `keyPath`; empty for a key path outside "Software\<Name>".
QString RegKeyFile(const QString& keyPath);

bool RegKeyExists(const QString& keyPath);
qint32 RegReadInteger(const QString& keyPath, const QString& name, qint32 defaultValue);
bool RegWriteInteger(const QString& keyPath, const QString& name, qint32 value);
bool RegReadBool(const QString& keyPath, const QString& name, bool defaultValue);
bool RegWriteBool(const QString& keyPath, const QString& name, bool value);
QString RegReadString(const QString& keyPath, const QString& name, const QString& defaultValue);
bool RegWriteString(const QString& keyPath, const QString& name, const QString& value);
