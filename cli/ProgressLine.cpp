#include "cli/ProgressLine.h"

#include "cli/CliOutput.h"
#include "cli/Interrupts.h"
#include "i18n/Language.h"

namespace {
constexpr qint64 kRedrawMs = 100;

// One block copy, a piece read or a recovery step, reporting into the command's line.
class TLineWindow : public TProgressWindow {
public:
    TLineWindow(TProgressLine& line, const QString& caption) : line_(line) {
        report_.caption = caption;
        clock_.start();
    }
    ~TLineWindow() override { Close(); }

    TProgressAnswer SetPercent(int percent, const QString&) override {
        report_.percent = percent;
        if (report_.bytesKnown) {
            const qint64 elapsed = clock_.elapsed();
            report_.bytesPerSecond =
                elapsed > 0 ? double(report_.done) * 1000.0 / double(elapsed) : 0.0;
            line_.Show(report_);
        }
        return open_ && !Interrupted() ? TProgressAnswer::GoOn : TProgressAnswer::Stop;
    }
    void SetBytes(qint64 done, qint64 total) override {
        report_.bytesKnown = true;
        report_.done = done;
        report_.total = total;
    }
    void SetOperation(qint32 piece, qint32 pieces, qint64 done, qint64 total) override {
        report_.piece = piece;
        report_.pieces = pieces;
        report_.operationDone = done;
        report_.operationTotal = total;
        line_.ReportOperation(done);
    }
    void Close() override {
        if (!open_)
            return;
        open_ = false;
        line_.Closed(report_, report_.percent == 100);
    }

private:
    TProgressLine& line_;
    TProgressLine::TReport report_;
    QElapsedTimer clock_;
    bool open_ = true;
};

int Percent(qint64 done, qint64 total) {
    return total > 0 ? int(qMin<qint64>(100, done * 100 / total)) : 100;
}
} // namespace

std::unique_ptr<TProgressWindow> TProgressLine::OpenWindow(const QString& caption) {
    return std::make_unique<TLineWindow>(*this, caption);
}

void TProgressLine::Show(const TReport& report) {
    if (style_ != TProgressStyle::Redrawn)
        return;
    // The first report draws at once; later ones wait their turn.
    if (sinceDrawn_.isValid() && sinceDrawn_.elapsed() < kRedrawMs)
        return;
    sinceDrawn_.start();
    if (report.pieces > 0)
        DrawStatusLine(pace_.Text(report.piece, report.pieces, report.operationTotal) +
                       QStringLiteral(" (%1 / %2, %3/s)")
                           .arg(ProgressBytes(double(report.operationDone)),
                                ProgressBytes(double(report.operationTotal)),
                                ProgressBytes(pace_.BytesPerSecond())));
    else
        DrawStatusLine(QStringLiteral("%1: %2 % (%3 / %4, %5/s)")
                           .arg(report.caption)
                           .arg(report.percent)
                           .arg(ProgressBytes(double(report.done)),
                                ProgressBytes(double(report.total)),
                                ProgressBytes(report.bytesPerSecond)));
}

void TProgressLine::Closed(const TReport& report, bool finished) {
    // On a terminal the line stays until the next piece draws over it or something is
    // printed; in a log each finished piece of an operation is a line of its own.
    if (style_ != TProgressStyle::Lines || !finished || report.pieces <= 0)
        return;
    if (report.operationTotal != lineTotal_) {
        lineTotal_ = report.operationTotal;
        lineEnd_ =
            QStringLiteral(" / ") + ProgressBytes(double(lineTotal_)) + QStringLiteral(")\n");
    }
    // One pass over the text for the three numbers, which every language has in this order.
    Print(stderr,
          LangText(StringId::OperationProgress)
                  .arg(QString::number(report.piece), QString::number(report.pieces),
                       QString::number(Percent(report.operationDone, report.operationTotal))) +
              QStringLiteral(" (") + ProgressBytes(double(report.operationDone)) + lineEnd_);
}

QString ProgressBytes(double bytes) {
    static const char* const units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    while (bytes >= 1024.0 && unit < 4) {
        bytes /= 1024.0;
        ++unit;
    }
    return QString::number(bytes, 'f', unit == 0 ? 0 : 1) + QLatin1Char(' ') +
           QLatin1String(units[unit]);
}
