#pragma once

// How fast a whole operation (every piece of a split or join) goes and what both front ends
// show of it: "Piece 32 of 288, 41 %, 12 s left".

#include <QElapsedTimer>
#include <QString>
#include <optional>

class TOperationPace {
public:
    // A report of `done` bytes of the operation; bytes that go back mean a new operation.
    void Report(qint64 done);
    // Bytes a second since the operation's first report; 0 before time has passed.
    double BytesPerSecond() const;
    // The seconds left until `total`, once a second has been measured; nothing before.
    std::optional<qint64> SecondsLeft(qint64 total) const;
    // "Piece 32 of 288, 41 %, 12 s left" in the current language; without the time left
    // while there is no guess yet.
    QString Text(qint32 piece, qint32 pieces, qint64 total) const;

private:
    QElapsedTimer clock_;
    qint64 start_ = 0, last_ = 0;
};

// "12 s", "3 min 20 s", "1 h 05 min": the units are the same words in every language.
QString DurationText(qint64 seconds);
