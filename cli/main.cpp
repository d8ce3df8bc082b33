#include "base/port/MessageFlags.h"
#include "base/process/ProcessValues.h"
#include "base/settings/Settings.h"
#include "base/text/Utf8Text.h"
#include "cli/CliCommands.h"
#include "cli/CliOutput.h"
#include "cli/ExitStatus.h"
#include "i18n/Language.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    HoldStandardStreams();
    QCoreApplication app(argc, argv);
    // The command-line program speaks as the program it belongs to: the same title in its
    // messages and the same external language file beside it.
    InitProcessValues(QCoreApplication::applicationDirPath() + QStringLiteral("/tessaloom"));
    LoadLanguage(ReadLanguageSetting());
    for (int i = 1; i < argc; ++i)
        if (QString name; !DecodeUtf8(QByteArray(argv[i]), name)) {
            const QByteArray line = (ErrorCaption() + QStringLiteral(": ") +
                                     NameNotUtf8Text(argv[i]) + QLatin1Char('\n'))
                                        .toLocal8Bit();
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
            return CliExit::Stopped;
        }
    const int status = RunCli(app.arguments().mid(1));
    // Whatever path the command ended by, the shell's prompt does not land in a progress line.
    ClearStatusLine();
    return status;
}
