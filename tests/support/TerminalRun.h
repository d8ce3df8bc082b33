#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A program run as a person at a shell runs it: a new pseudo-terminal, 200 columns wide, is its
// standard input, output and error and its controlling terminal.
struct TTerminalRun {
    int exitCode = -1;
    QByteArray screen; // everything the terminal got, echo included; its "\n" is "\r\n"
    QString output;    // the same as text, without the "\r"
    int prompts = 0;   // the questions it asked ("[y]es, ...? ")
    qint64 elapsedMs = 0;
    QString problem; // set when it did not start, crashed, hung or asked without end
};

// What the person at the terminal does.
struct TTerminalInput {
    QByteArray answer;    // typed at each question, such as "n\n"
    int maxPrompts = 3;   // a question beyond these ends the run as one that would ask for ever
    QByteArray typeWhen;  // once the screen shows this,
    QByteArray typeAfter; // this is typed (a Ctrl-C is "\x03")
    QString workingDir;   // empty: the test's own
};

TTerminalRun RunOnTerminal(const QString& program, const QStringList& arguments,
                           const TTerminalInput& input = {});
