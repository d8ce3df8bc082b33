/*
 * Checks that ProgressBytes gives identical text for an integer count and for the same count as a
 * double, across each unit's edges.
 */
#include "cli/ProgressLine.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QTest>

// A count of bytes is shown without floating point; it must read exactly as the floating-point
// form does, rounding included (half up), at every unit's edges.
class TestProgressBytes : public QObject {
    Q_OBJECT

private slots:
    void countsReadAsTheFloatingPointForm_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("shown");
        // The unit follows the raw size, and the value keeps one decimal. 1280 / 1024 = 1.25
        // rounds up to 1.3, while mib - 1 stays in KiB and reads 1024.0 KiB rather than 1.0 MiB.
        const qint64 kib = 1024, mib = kib << 10, gib = mib << 10, tib = gib << 10;
        QTest::newRow("none") << qint64(0) << "0 B";
        QTest::newRow("below a KiB") << qint64(1023) << "1023 B";
        QTest::newRow("a KiB") << kib << "1.0 KiB";
        QTest::newRow("a tie rounds up") << qint64(1280) << "1.3 KiB";
        QTest::newRow("just below a tie") << qint64(1279) << "1.2 KiB";
        QTest::newRow("rounds to 1024.0 KiB") << mib - 1 << "1024.0 KiB";
        QTest::newRow("a MiB and a quarter") << mib + mib / 4 << "1.3 MiB";
        QTest::newRow("a floppy") << qint64(1457664) << "1.4 MiB";
        QTest::newRow("a GiB less a byte") << gib - 1 << "1024.0 MiB";
        QTest::newRow("4 GiB in MiB pieces") << 4 * gib + 3 * mib << "4.0 GiB";
        QTest::newRow("a TiB and a half") << tib + tib / 2 << "1.5 TiB";
        // Beyond 1024 TiB the count stays in TiB, since no larger unit exists.
        QTest::newRow("TiB is the largest unit") << 2048 * tib + 5 * gib << "2048.0 TiB";
    }
    void countsReadAsTheFloatingPointForm() {
        QFETCH(qint64, bytes);
        QFETCH(QString, shown);
        QCOMPARE(ProgressBytes(bytes), shown);
        QCOMPARE(ProgressBytes(double(bytes)), shown);
    }
};

TESSALOOM_TEST_MAIN(TestProgressBytes, QCoreApplication)
#include "tst_progress_bytes.moc"
