#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <cstdio>
#include <ctime>

// At the watched widget's first paint, prints the system's monotonic clock in nanoseconds (the
// bench subtracts the moment it started the process, so the teardown after it is not counted)
// and quits.
class TFirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QCoreApplication::exit(0); // before anything the paint set off runs
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool painted_ = false;
};
