#pragma once

#include <QByteArray>
#include <QString>

class QProcess;

// How a program a test started ended.
struct TChildEnd {
    int exitCode = -1;
    QByteArray out, err; // standard output and error as they came
    QString problem;     // "timed out" or "crashed" when it did not end by itself
};

// Waits up to `timeoutMs` for the started `process`, killing it then, and collects its end.
TChildEnd WaitForChild(QProcess& process, int timeoutMs);
