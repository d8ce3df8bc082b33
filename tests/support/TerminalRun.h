#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A program run as a person at a shell runs it: a pseudo-terminal is its standard input,
// output and error.
struct TTerminalRun {
    int exitCode = -1;
    QString output;  // everything it wrote, with what the terminal echoed
    int prompts = 0; // the questions it asked ("[y]es, ...? ")
    QString problem; // set when it did not start, crashed, hung or asked without end
};

// Runs `program` with `arguments` on a terminal and answers each of its prompts with `answer`
// (a line, such as "n\n"). A prompt beyond `maxPrompts` ends the run as one that would ask for
// ever.
TTerminalRun RunOnTerminal(const QString& program, const QStringList& arguments,
                           const QByteArray& answer, int maxPrompts = 3);
