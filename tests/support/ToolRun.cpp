/*
 * Runs command-line tools for tests through QProcess and reports how they ended. It also tells
 * whether a tool can be found on PATH.
 */
#include "tests/support/ToolRun.h"

#include <QProcess>
#include <QStandardPaths>

TToolRun RunTool(const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment, const QString& workingDirectory) {
    TToolRun run;
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    // Failing to start within 5 s or to finish within 30 s returns the default run: ran false,
    // exit code -1, no output.
    if (!process.waitForStarted(5000) || !process.waitForFinished(30000))
        return run;
    // A crash counts as not having run, even though its exit code is still copied.
    run.ran = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    run.errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}

bool HaveTool(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}
