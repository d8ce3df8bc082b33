/*
 * Reads a desktop entry's main group into a key map, and runs the system validator on an entry,
 * skipping the check when the tool is absent.
 */
#include "tests/support/DesktopEntry.h"

#include "tests/support/TestEnvironment.h"
#include "tests/support/ToolRun.h"

#include <QTest>

QMap<QString, QString> DesktopEntryKeys(const QString& path) {
    QMap<QString, QString> keys;
    bool inMainGroup = false;
    for (const QByteArray& line : ReadTestFile(path).split('\n')) {
        // Every group header switches groups, so keys count only under [Desktop Entry] and a later
        // action group adds none. A line splits at its first '=', so a value may hold '='. A
        // repeated key keeps its last value.
        if (line.startsWith('['))
            inMainGroup = line == "[Desktop Entry]";
        else if (inMainGroup && line.contains('='))
            keys.insert(QString::fromUtf8(line.left(line.indexOf('='))),
                        QString::fromUtf8(line.mid(line.indexOf('=') + 1)));
    }
    return keys;
}

void VerifyValidDesktopEntry(const QString& path) {
    if (!HaveTool(QStringLiteral("desktop-file-validate")))
        return;
    const TToolRun run = RunTool(QStringLiteral("desktop-file-validate"), {path});
    QVERIFY2(run.Succeeded() && !run.output.contains(QStringLiteral("warning")),
             qPrintable(run.output + run.errors));
}
