/*
 * Measures progress from successive byte counts. Report restarts the clock on the first report or
 * whenever the count drops, and the rate and time left are taken from the bytes and time since
 * that restart.
 */
#include "engine/OperationPace.h"

#include "i18n/Language.h"

void TOperationPace::Report(qint64 done) {
    if (!clock_.isValid() || done < last_) {
        clock_.start();
        start_ = done;
    }
    last_ = done;
}

double TOperationPace::BytesPerSecond() const {
    const qint64 elapsed = clock_.isValid() ? clock_.elapsed() : 0;
    return elapsed > 0 ? double(last_ - start_) * 1000.0 / double(elapsed) : 0.0;
}

std::optional<qint64> TOperationPace::SecondsLeft(qint64 total) const {
    const qint64 elapsed = clock_.isValid() ? clock_.elapsed() : 0;
    // A second of measuring before the first guess.
    if (elapsed < 1000 || last_ <= start_ || total <= last_)
        return std::nullopt;
    // Remaining bytes over the measured rate, rounded up by the +1. For example, total 1000, start
    // 100, last 300 after 2000 ms gives 700 × 2000 / 200 / 1000 = 7, so 8.
    return qint64(double(total - last_) * double(elapsed) / double(last_ - start_) / 1000.0) + 1;
}

QString TOperationPace::Text(qint32 piece, qint32 pieces, qint64 total) const {
    const int percent = total > 0 ? int(qMin<qint64>(100, last_ * 100 / total)) : 0;
    if (const auto left = SecondsLeft(total))
        return LangText(StringId::OperationProgressLeft)
            .arg(piece)
            .arg(pieces)
            .arg(percent)
            .arg(DurationText(*left));
    return LangText(StringId::OperationProgress).arg(piece).arg(pieces).arg(percent);
}

QString DurationText(qint64 seconds) {
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("%1 h %2 min")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
}
