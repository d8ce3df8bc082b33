#pragma once

#include <QString>

// Named integer and string values under a key path such as "Software\Tessaloom", kept in a
// per-user INI file: $XDG_CONFIG_HOME/Tessaloom/Tessaloom.conf, values at the top level.
// Every call opens the store afresh, so nothing is cached; the file is made on the first write.
// A non-empty machine name addresses another machine, which this store cannot reach: readers
// then return their default and writers false.

enum TRootKey { HKEY_CURRENT_USER };

// The file that holds `keyPath`; empty for a key path outside "Software\<Name>".
QString RegKeyFile(const QString& keyPath);

bool RegKeyExists(const QString& machine, TRootKey root, const QString& keyPath);
qint32 RegReadInteger(const QString& machine, TRootKey root, const QString& keyPath,
                      const QString& name, qint32 defaultValue);
bool RegWriteInteger(const QString& machine, TRootKey root, const QString& keyPath,
                     const QString& name, qint32 value);
bool RegReadBool(const QString& machine, TRootKey root, const QString& keyPath, const QString& name,
                 bool defaultValue);
bool RegWriteBool(const QString& machine, TRootKey root, const QString& keyPath,
                  const QString& name, bool value);
QString RegReadString(const QString& machine, TRootKey root, const QString& keyPath,
                      const QString& name, const QString& defaultValue);
bool RegWriteString(const QString& machine, TRootKey root, const QString& keyPath,
                    const QString& name, const QString& value);
