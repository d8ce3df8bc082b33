#pragma once

#include <QString>
#include <cstdio>

// Writes `text` to `stream` in the terminal's encoding, its control characters but the line
// feed shown as \xHH (ControlsShown): much of what is printed are names from files. A status
// line drawn on the terminal is cleared first, so that nothing is written into it.
void Print(FILE* stream, const QString& text);
// The same for bytes already in the terminal's encoding with their control characters shown.
void PrintShown(FILE* stream, const QByteArray& bytes);

// The one line of progress on a terminal's standard error, drawn over itself in place (carriage
// return, clear to the end of the line) and cut to the terminal's width, since a line that
// wrapped could not be drawn over.
void DrawStatusLine(const QString& text);
// Clears the status line, if one is drawn, leaving the cursor at the start of the empty line.
void ClearStatusLine();

// How much the command line tells beside its messages, and where.
struct TReportOptions {
    bool quiet = false;        // -q: no progress, no summary, no report of success
    bool dataOnStdout = false; // standard output carries a file: reports go to standard error
};

// Where the summary of a finished operation goes: standard output, unless it carries data.
FILE* SummaryStream(const TReportOptions& reports);
