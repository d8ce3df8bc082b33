#pragma once

#include "base/port/UserPort.h"
#include "engine/OperationPace.h"

#include <QElapsedTimer>
#include <QList>
#include <memory>

// How a command shows its progress.
enum class TProgressStyle {
    Off,     // -q
    Lines,   // standard error is a file or a pipe: a plain line for each finished piece
    Redrawn, // standard error is a terminal: one line drawn over itself
};

// The progress of one command, for all the progress windows the engine opens on the way: a
// split of 288 pieces opens 288, and shows one line for the whole operation, "Piece 32 of 288,
// 41 %, 12 s left (1.2 GiB / 2.9 GiB, 85.3 MiB/s)". A window that does not know its operation
// (a piece being verified, recovery data being made) shows its caption and its own bytes. The
// terminal's line is redrawn at most ten times a second, so that drawing never slows the copy.
class TProgressLine {
public:
    explicit TProgressLine(TProgressStyle style) : style_(style) {}

    // A window whose reports go into this line; it answers Stop once an interrupt came.
    std::unique_ptr<TProgressWindow> OpenWindow(const QString& caption);

    // What one window reported last.
    struct TReport {
        QString caption;
        int percent = 0;
        bool bytesKnown = false;
        qint64 done = 0, total = 0;
        double bytesPerSecond = 0;
        qint32 piece = 0, pieces = 0; // pieces 0: the window does not know its operation
        qint64 operationDone = 0, operationTotal = 0;
    };
    // The window's bytes or percent changed.
    void Show(const TReport& report);
    // The window closed; `finished` when its copy reached its end.
    void Closed(const TReport& report, bool finished);
    // The operation's bytes; bytes that go back start a new operation.
    void ReportOperation(qint64 done) { pace_.Report(done); }

private:
    TProgressStyle style_;
    TOperationPace pace_;
    QElapsedTimer sinceDrawn_;
    // A piece's line in a log, made ready once for the operation (every piece wrote one, and
    // formatting it anew cost a join of small pieces more than the rest of its own work): the
    // translated text in the terminal's encoding, cut where its three numbers go, and the end,
    // " / 1.0 GiB)\n", for the operation's size.
    struct TLinePart {
        QByteArray text;
        int number = -1; // 0, 1 or 2: the piece, the count, the percent after the text
    };
    static QList<TLinePart> SplitAtNumbers(const QString& text);
    QList<TLinePart> lineParts_;
    qint64 lineTotal_ = -1;
    QByteArray lineEnd_;
};

// "512 B", "1.5 KiB", "85.3 MiB": a size or a rate as the progress shows it.
QString ProgressBytes(double bytes);
// The same for a count of bytes, without floating point: rounded the same way, half up.
QString ProgressBytes(qint64 bytes);
