#include "engine/Crc32.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <zlib.h>

class TestCrc32 : public QObject {
    Q_OBJECT
private slots:
    void checkValue() {
        const char digits[] = "123456789";
        QCOMPARE(~Crc32Update(digits, 9, 0xFFFFFFFFu), 0xCBF43926u);
        QCOMPARE(~Crc32UpdateBytewise(digits, 9, 0xFFFFFFFFu), 0xCBF43926u);
    }

    // Every length, alignment and starting register agrees with the table method and zlib.
    void matchesTableMethodAndZlib() {
        const QByteArray data = RandomBytes(1 << 20, 7);
        QRandomGenerator random(11);
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
        for (int round = 0; round < 2000; ++round) {
            const size_t offset = random.bounded(64);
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
        for (qsizetype at = 0; at < data.size(); at += 4099)
            reg = Crc32Update(data.constData() + at, size_t(qMin<qsizetype>(4099, data.size() - at)), reg);
        QCOMPARE(reg, whole);
    }
};

TESSALOOM_TEST_MAIN(TestCrc32, QCoreApplication)
#include "tst_crc32.moc"
