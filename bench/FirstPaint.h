#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <cstdio>
#include <ctime>

// Once the watched widget's first paint has been drawn and handed to the display, prints the
// system's monotonic clock in nanoseconds (the bench subtracts the moment it started the
// process, so the teardown after it is not counted) and quits. The report waits for the paint
// to finish: taken as the paint event arrives, it would leave out the text a window draws and
// the fonts it loads for it.
class TFirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // Queued before anything the paint itself sets off, so that runs after the report.
            QMetaObject::invokeMethod(this, &TFirstPaint::Report, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Report() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    bool painted_ = false;
};
