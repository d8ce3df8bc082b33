/*
 * Checks the CRC-32 register update in Crc32.h against the standard check value, against the
 * one-byte-at-a-time table method and against zlib's crc32, over many lengths, offsets and
 * starting registers. Crc32Update takes and returns the raw register, so callers pass the
 * 0xFFFFFFFF preset and invert the result themselves. Feeding a buffer in blocks must give the
 * same register as one call. Each selectable method is also forced through Crc32UpdateWith,
 * skipping those the processor cannot run.
 */
#include "engine/checksum/Crc32.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <zlib.h>

class TestCrc32 : public QObject {
    Q_OBJECT
private slots:
    void checkValue() {
        const char digits[] = "123456789";
        // 0xCBF43926 is the standard CRC-32 check value for the nine ASCII digits, reached only
        // after the caller's preset and final inversion.
        QCOMPARE(~Crc32Update(digits, 9, 0xFFFFFFFFu), 0xCBF43926u);
        QCOMPARE(~Crc32UpdateBytewise(digits, 9, 0xFFFFFFFFu), 0xCBF43926u);
    }

    // Every length, alignment and starting register agrees with the table method and zlib.
    void matchesTableMethodAndZlib() {
        // Seeded random data and a seeded generator make any failure repeat exactly; offsets below
        // 64 plus lengths below 512 KiB stay inside the 1 MiB buffer.
        const QByteArray data = RandomBytes(1 << 20, 7);
        QRandomGenerator random(11);
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
        for (int round = 0; round < 2000; ++round) {
            const size_t offset = random.bounded(64);
            // The first 300 rounds take every length from 0 to 299, covering all short inputs and
            // their tail handling; later rounds pick long random lengths.
            const size_t length = round < 300 ? size_t(round) : random.bounded(1 << 19);
            const quint32 reg = random.generate();
            const quint32 expected = Crc32UpdateBytewise(bytes + offset, length, reg);
            QCOMPARE(Crc32Update(bytes + offset, length, reg), expected);
            // zlib presets and inverts itself: its crc32(~r) equals ~update(r).
            QCOMPARE(quint32(crc32(~reg, bytes + offset, uInt(length))), ~expected);
        }
    }

    void blockByBlockEqualsWhole() {
        const QByteArray data = RandomBytes(250000, 3);
        const quint32 whole = Crc32Update(data.constData(), size_t(data.size()), 0xFFFFFFFFu);
        quint32 reg = 0xFFFFFFFFu;
        // Block size 4099 is odd, so block starts move against any word boundary; 60 full blocks
        // cover 245940 bytes and the last call takes the remaining 4060.
        for (qsizetype at = 0; at < data.size(); at += 4099)
            reg = Crc32Update(data.constData() + at,
                              size_t(qMin<qsizetype>(4099, data.size() - at)), reg);
        QCOMPARE(reg, whole);
    }

    void eachPathMatchesTableMethodAndZlib_data() {
        QTest::addColumn<TCrc32Method>("method");
        for (auto method : {TCrc32Method::Slicing, TCrc32Method::Clmul, TCrc32Method::Vpclmul})
            QTest::newRow(Crc32MethodName(method)) << method;
    }

    // Each path on its own, so a path Crc32Update does not pick here is still checked. Every
    // length up to 1100 meets each path's short-block cut-over and every mix of whole strides,
    // single lanes and tail bytes; the long blocks run the main loops for many iterations.
    void eachPathMatchesTableMethodAndZlib() {
        QFETCH(TCrc32Method, method);
        if (!Crc32MethodAvailable(method))
            QSKIP("this processor lacks the instructions for this path");
        qInfo("testing the %s path (Crc32Update uses %s)", Crc32MethodName(method),
              Crc32MethodName(Crc32ActiveMethod()));

        // The 64 extra bytes leave room for the largest offset, so offset plus length never passes
        // the end.
        constexpr int kLongest = 4 << 20;
        const QByteArray data = RandomBytes(kLongest + 64, 5);
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
        QRandomGenerator random(13);
        for (int round = 0; round < 1100 + 60; ++round) {
            const size_t offset = random.bounded(64);
            // Every length below 1100 runs first, then 60 random lengths up to 4 MiB.
            const size_t length = round < 1100 ? size_t(round) : random.bounded(kLongest + 1);
            const quint32 reg = random.generate();
            const quint32 expected = Crc32UpdateBytewise(bytes + offset, length, reg);
            const quint32 actual = Crc32UpdateWith(method, bytes + offset, length, reg);
            // The message gives length, offset and register in hex so a failing case can be rerun
            // on its own.
            if (actual != expected)
                QFAIL(qPrintable(QStringLiteral("%1 bytes at offset %2, register %3: got %4, "
                                                "expected %5")
                                     .arg(length)
                                     .arg(offset)
                                     .arg(reg, 8, 16, QLatin1Char('0'))
                                     .arg(actual, 8, 16, QLatin1Char('0'))
                                     .arg(expected, 8, 16, QLatin1Char('0'))));
            QCOMPARE(quint32(crc32(~reg, bytes + offset, uInt(length))), ~actual);
        }
    }
};

TESSALOOM_TEST_MAIN(TestCrc32, QCoreApplication)
#include "tst_crc32.moc"
