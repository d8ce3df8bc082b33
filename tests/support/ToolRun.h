#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What a command-line tool run by a test did: whether it ran to its end, its exit code, and
// its standard output and error, trimmed.
struct TToolRun {
    bool ran = false;
    int exitCode = -1;
    QString output;
    QString errors;
    bool Succeeded() const { return ran && exitCode == 0; }
};

// Runs `program` and waits for it (30 s at most).
TToolRun RunTool(const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                 const QString& workingDirectory = QString());

// Whether `program` is found on PATH.
bool HaveTool(const QString& program);
