/*
 * Writes messages and one redrawn progress line to the terminal without mixing them. Every print
 * clears a drawn status line first, and gStatusDrawn records whether one is there, so clearing
 * writes nothing otherwise.
 */
#include "cli/CliOutput.h"

#include "base/text/Utf8Text.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace {
bool gStatusDrawn = false;

void Write(FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

// Columns of the terminal on standard error, less one so the cursor never wraps; 79 when it
// does not say.
int StatusWidth() {
    struct winsize size {};
    // ioctl fails when standard error is not a terminal, which gives the fallback of 79.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
        return size.ws_col - 1;
    return 79;
}
} // namespace

void Print(FILE* stream, const QString& text) {
    PrintShown(stream, ControlsShown(text).toLocal8Bit());
}

void PrintShown(FILE* stream, const QByteArray& bytes) {
    ClearStatusLine();
    Write(stream, bytes);
    std::fflush(stream);
}

void DrawStatusLine(const QString& text) {
    QString shown = ControlsShown(text);
    // ControlsShown keeps line feeds, and one would break the redraw in place.
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (const int width = StatusWidth(); shown.size() > width)
        shown.truncate(width);
    Write(stderr, "\r\033[K" + shown.toLocal8Bit());
    std::fflush(stderr);
    gStatusDrawn = true;
}

void ClearStatusLine() {
    if (!gStatusDrawn)
        return;
    gStatusDrawn = false;
    Write(stderr, "\r\033[K");
    std::fflush(stderr);
}

FILE* SummaryStream(const TReportOptions& reports) {
    return reports.dataOnStdout ? stderr : stdout;
}
