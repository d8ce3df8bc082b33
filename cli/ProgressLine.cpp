#include "cli/ProgressLine.h"

#include "base/text/Utf8Text.h"
#include "cli/CliOutput.h"
#include "cli/Interrupts.h"
#include "i18n/Language.h"

#include <algorithm>
#include <charconv>
#include <string_view>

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

// ProgressBytes of a count into `out` (at least 32 bytes), in ASCII; returns its length.
qsizetype FormatBytes(qint64 bytes, char* out) {
    static const char* const units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    char* const end = out + 32;
    if (bytes < 1024) {
        char* at = std::to_chars(out, end, bytes).ptr;
        return std::copy_n(" B", 2, at) - out;
    }
    int unit = 1;
    while (unit < 4 && bytes >> (10 * (unit + 1)) > 0)
        ++unit;
    // Tenths of the unit, rounded half up as the floating-point form rounds.
    const int shift = 10 * unit;
    const auto value = static_cast<quint64>(bytes);
    const quint64 rest = value & ((quint64{1} << shift) - 1);
    const quint64 tenths =
        (value >> shift) * 10 + ((rest * 10 + (quint64{1} << (shift - 1))) >> shift);
    char* at = std::to_chars(out, end, tenths / 10).ptr;
    *at++ = '.';
    *at++ = static_cast<char>('0' + tenths % 10);
    *at++ = ' ';
    const std::string_view name = units[unit];
    return std::copy(name.begin(), name.end(), at) - out;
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

// `text` with its %1, %2 and %3 as QString::arg takes them, cut where they stand, each part in
// the terminal's encoding with its control characters shown. The marks stand in for the numbers
// while arg places them: characters of the private use area, which no translation holds.
QList<TProgressLine::TLinePart> TProgressLine::SplitAtNumbers(const QString& text) {
    constexpr char16_t kFirstMark = 0xE001;
    const QString marked =
        text.arg(QChar(kFirstMark), QChar(kFirstMark + 1), QChar(kFirstMark + 2));
    QList<TLinePart> parts;
    qsizetype from = 0;
    for (qsizetype i = 0; i < marked.size(); ++i) {
        const char16_t code = marked[i].unicode();
        if (code < kFirstMark || code > kFirstMark + 2)
            continue;
        parts.append({ControlsShown(marked.mid(from, i - from)).toLocal8Bit(), code - kFirstMark});
        from = i + 1;
    }
    parts.append({ControlsShown(marked.mid(from)).toLocal8Bit(), -1});
    return parts;
}
void TProgressLine::Closed(const TReport& report, bool finished) {
    // On a terminal the line stays until the next piece draws over it or something is
    // printed; in a log each finished piece of an operation is a line of its own.
    if (style_ != TProgressStyle::Lines || !finished || report.pieces <= 0)
        return;
    if (lineParts_.isEmpty())
        lineParts_ = SplitAtNumbers(LangText(StringId::OperationProgress));
    if (report.operationTotal != lineTotal_) {
        lineTotal_ = report.operationTotal;
        lineEnd_ =
            (QStringLiteral(" / ") + ProgressBytes(lineTotal_) + QStringLiteral(")\n")).toLatin1();
    }
    const qint64 numbers[] = {report.piece, report.pieces,
                              Percent(report.operationDone, report.operationTotal)};
    QByteArray line;
    line.reserve(128);
    char text[32];
    for (const TLinePart& part : std::as_const(lineParts_)) {
        line += part.text;
        if (part.number >= 0)
            line.append(text,
                        std::to_chars(text, text + sizeof text, numbers[part.number]).ptr - text);
    }
    line += " (";
    line.append(text, FormatBytes(report.operationDone, text));
    line += lineEnd_;
    PrintShown(stderr, line);
}

QString ProgressBytes(qint64 bytes) {
    char text[32];
    return QString::fromLatin1(text, FormatBytes(bytes, text));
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
