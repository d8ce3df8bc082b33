#include "base/ProcessValues.h"
#include "base/Settings.h"
#include "cli/CliCommands.h"
#include "i18n/Language.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The command-line program speaks as the program it belongs to: the same title in its
    // messages and the same external language file beside it.
    InitProcessValues(QCoreApplication::applicationDirPath() + QStringLiteral("/tessaloom"));
    LoadLanguage(ReadLanguageSetting());
    return RunCli(app.arguments().mid(1));
}
