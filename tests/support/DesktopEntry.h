#pragma once

#include <QMap>
#include <QString>

// The raw values of a desktop entry's main group, by key ("Comment[de]" is a key of its own),
// escapes left in place.
QMap<QString, QString> DesktopEntryKeys(const QString& path);

// Fails the running test when desktop-file-validate finds an error or a warning in the entry
// (it exits non-zero on errors only). Does nothing where the validator is not installed.
void VerifyValidDesktopEntry(const QString& path);
