/*
 * Turns a started child's end into a TChildEnd, killing the child when it overruns the timeout.
 */
#include "tests/support/ChildProcess.h"

#include <QProcess>

TChildEnd WaitForChild(QProcess& process, int timeoutMs) {
    TChildEnd end;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed process to finish before its exit code and output are read.
        process.waitForFinished();
        end.problem = QStringLiteral("timed out");
    } else if (process.exitStatus() != QProcess::NormalExit) {
        end.problem = QStringLiteral("crashed");
    }
    end.exitCode = process.exitCode();
    end.out = process.readAllStandardOutput();
    end.err = process.readAllStandardError();
    return end;
}
