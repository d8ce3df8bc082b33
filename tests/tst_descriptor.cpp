/*
 * Tests the writer and reader of the five-line descriptor file: base name, source name, piece
 * count, checksum and fill character code, each line ended by CR LF. The writer stores the
 * checksum as a signed decimal and the fill as its character code, and refuses names that would
 * not read back. The reader accepts LF, CR or CR LF endings, a signed, unsigned or wider checksum,
 * and a file cut after the count, keeping the caller's checksum and fill in that case. It rejects
 * bad counts, names that are not strict UTF-8 or could leave their folder, and oversized files
 * with "Invalid File: " and the path.
 */
#include "base/files/FileError.h"
#include "engine/set/Descriptor.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>

namespace {
// Holds the outputs of one read, preset to the values the reader must keep when a field is absent
// or invalid.
struct TRead {
    QString base, source;
    TFillChar fill = '_';
    quint32 checksum = 0;
    qint32 count = 0;
    QString error; // empty when the file was read
};

// The error text is filled in only when ReadDescriptor returns false.
TRead Read(const QString& path) {
    TRead r;
    if (TFileError error;
        !ReadDescriptor(path, r.base, r.source, r.fill, r.checksum, r.count, error))
        r.error = error.text;
    return r;
}

// The placeholder makes a comparison failure show that the file was accepted, not an empty
// message.
QString ErrorOfReading(const QString& path) {
    const QString error = Read(path).error;
    return error.isEmpty() ? QStringLiteral("(no error)") : error;
}
} // namespace

class TestDescriptor : public QObject {
    Q_OBJECT
    QString dir_;
private slots:
    void initTestCase() { dir_ = TestEnvironment().NewFolder(QStringLiteral("descriptor")); }

    void writesFiveCrLfLines() {
        const QString path = dir_ + QStringLiteral("movieavi.qvx");
        TFileError error;
        QVERIFY(WriteDescriptor("movieavi", "movie.avi", 3, 0xCBF43926u, '_', path, error));
        // -873187034 is 0xCBF43926 (3421780262) minus 2^32, the same bits read as signed; 95 is
        // the code of '_'.
        QCOMPARE(ReadTestFile(path),
                 QByteArray("movieavi\r\nmovie.avi\r\n3\r\n-873187034\r\n95\r\n"));
        // Replaces an existing file.
        QVERIFY(WriteDescriptor("movieavi", "movie.avi", 1, 0, '#', path, error));
        // 35 is the code of '#'.
        QCOMPARE(ReadTestFile(path), QByteArray("movieavi\r\nmovie.avi\r\n1\r\n0\r\n35\r\n"));
    }

    void roundTripsNonLatinNamesAndEveryFillChar() {
        const QString path = dir_ + QStringLiteral("round.qvx");
        const QString source = QString::fromUtf8("Отчёт 2026 – 報告.tar.gz");
        const QString base = PieceBaseName(source);
        // Each code from 33 to 255 that IsValidFillChar accepts is written and read back, each
        // write replacing the file.
        for (int code = 33; code <= 255; ++code) {
            if (!IsValidFillChar(QByteArray(1, char(code))))
                continue;
            TFileError error;
            // Adding 0x80000000 sets the top bit, so every checksum is written in its negative
            // form.
            QVERIFY(WriteDescriptor(base, source, 999, 0x80000000u + quint32(code), TFillChar(code),
                                    path, error));
            const TRead r = Read(path);
            QCOMPARE(r.error, QString());
            QCOMPARE(r.base, base);
            QCOMPARE(r.source, source);
            QCOMPARE(r.count, 999);
            QCOMPARE(r.checksum, 0x80000000u + quint32(code));
            QCOMPARE(int(r.fill), code);
        }
        // Both names are stored as raw UTF-8 on the first two lines.
        QVERIFY(ReadTestFile(path).startsWith(base.toUtf8() + "\r\n" + source.toUtf8() + "\r\n"));
    }

    void readerTolerance_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint32>("count");
        QTest::addColumn<quint32>("checksum");
        QTest::addColumn<int>("fill");
        QTest::newRow("negative checksum")
            << QByteArray("a\r\nb\r\n2\r\n-873187034\r\n95\r\n") << 2 << 0xCBF43926u << int('_');
        QTest::newRow("unsigned checksum")
            << QByteArray("a\r\nb\r\n2\r\n3421780262\r\n95\r\n") << 2 << 0xCBF43926u << int('_');
        // 4294967297 is 2^32 + 1, so only its low 32 bits, 1, are kept; this row also lacks a
        // final line break.
        QTest::newRow("low 32 bits of 64")
            << QByteArray("a\r\nb\r\n2\r\n4294967297\r\n95") << 2 << 1u << int('_');
        // An unreadable checksum reads as 0 while the later fill line, 35 '#', is still read.
        QTest::newRow("bad checksum is none")
            << QByteArray("a\r\nb\r\n2\r\nxyz\r\n35\r\n") << 2 << 0u << int('#');
        QTest::newRow("three lines") << QByteArray("a\r\nb\r\n7\r\n") << 7 << 0u << int('_');
        QTest::newRow("three lines, no final break")
            << QByteArray("a\r\nb\r\n7") << 7 << 0u << int('_');
        QTest::newRow("lone LF") << QByteArray("a\nb\n7\n5\n33\n") << 7 << 5u << int('!');
        QTest::newRow("lone CR") << QByteArray("a\rb\r7\r5\r33\r") << 7 << 5u << int('!');
        QTest::newRow("leading blanks and sign")
            << QByteArray("a\r\nb\r\n  +12\r\n 5\r\n 126\r\n") << 12 << 5u << int('~');
        QTest::newRow("no pieces")
            << QByteArray("a\r\nb\r\n0\r\n0\r\n95\r\n") << 0 << 0u << int('_');
        // 999 is the largest accepted count; 1000 is rejected below.
        QTest::newRow("most pieces")
            << QByteArray("a\r\nb\r\n999\r\n0\r\n95\r\n") << 999 << 0u << int('_');
        // These rejected fill codes (blank, digit, 256, slash, text) leave the preset '_'; 233 is
        // accepted.
        QTest::newRow("fill 32") << QByteArray("a\r\nb\r\n1\r\n0\r\n32\r\n") << 1 << 0u << int('_');
        QTest::newRow("fill digit")
            << QByteArray("a\r\nb\r\n1\r\n0\r\n48\r\n") << 1 << 0u << int('_');
        QTest::newRow("fill 256") << QByteArray("a\r\nb\r\n1\r\n0\r\n256\r\n") << 1 << 0u
                                  << int('_');
        QTest::newRow("fill slash")
            << QByteArray("a\r\nb\r\n1\r\n0\r\n47\r\n") << 1 << 0u << int('_');
        QTest::newRow("fill text")
            << QByteArray("a\r\nb\r\n1\r\n0\r\nx\r\n") << 1 << 0u << int('_');
        QTest::newRow("fill 233") << QByteArray("a\r\nb\r\n1\r\n0\r\n233\r\n") << 1 << 0u << 233;
        // Lines after the fifth are ignored.
        QTest::newRow("extra lines ignored")
            << QByteArray("a\r\nb\r\n1\r\n0\r\n33\r\nmore\r\n\r\n") << 1 << 0u << int('!');
    }
    void readerTolerance() {
        QFETCH(QByteArray, content);
        QFETCH(qint32, count);
        QFETCH(quint32, checksum);
        QFETCH(int, fill);
        const QString path = dir_ + QStringLiteral("tolerant.qvx");
        WriteTestFile(path, content);
        const TRead r = Read(path);
        QCOMPARE(r.error, QString());
        QCOMPARE(r.base, QStringLiteral("a"));
        QCOMPARE(r.source, QStringLiteral("b"));
        QCOMPARE(r.count, count);
        QCOMPARE(r.checksum, checksum);
        QCOMPARE(int(r.fill), fill);
    }

    void presetsSurviveShortFile() {
        const QString path = dir_ + QStringLiteral("short.qvx");
        // Only three lines, so checksum and fill must keep the caller's presets 77 and '#'.
        WriteTestFile(path, "a\r\nb\r\n1\r\n");
        TRead r;
        r.fill = '#';
        r.checksum = 77;
        TFileError error;
        QVERIFY(ReadDescriptor(path, r.base, r.source, r.fill, r.checksum, r.count, error));
        QCOMPARE(r.checksum, 77u);
        QCOMPARE(r.fill, TFillChar('#'));
    }

    void invalidFiles_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("two lines") << QByteArray("a\r\nb\r\n");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("count abc") << QByteArray("a\r\nb\r\nabc\r\n");
        QTest::newRow("count empty") << QByteArray("a\r\nb\r\n\r\n0\r\n95\r\n");
        QTest::newRow("count trailing text") << QByteArray("a\r\nb\r\n3x\r\n");
        // 2147483648 is one past the largest signed 32-bit value.
        QTest::newRow("count over 32 bits") << QByteArray("a\r\nb\r\n2147483648\r\n");
        // Counts no split writes: below none, above the most a split makes.
        QTest::newRow("count -1") << QByteArray("a\r\nb\r\n-1\r\n0\r\n95\r\n");
        QTest::newRow("count 1000") << QByteArray("a\r\nb\r\n1000\r\n0\r\n95\r\n");
        QTest::newRow("count 2147483647") << QByteArray("a\r\nb\r\n2147483647\r\n");
        // Names that are not UTF-8, which a lenient decoder would turn into other names.
        QTest::newRow("base not UTF-8") << QByteArray("a\xff\r\nb\r\n1\r\n");
        QTest::newRow("source not UTF-8") << QByteArray("a\r\nb\xc3\r\n1\r\n");
        QTest::newRow("overlong slash in source") << QByteArray("a\r\n..\xc0\xafx\r\n1\r\n");
        QTest::newRow("surrogate in base") << QByteArray("a\xed\xa0\x80\r\nb\r\n1\r\n");
        QTest::newRow("empty base") << QByteArray("\r\nb\r\n1\r\n");
        QTest::newRow("dot base") << QByteArray(".\r\nb\r\n1\r\n");
        QTest::newRow("dotdot source") << QByteArray("a\r\n..\r\n1\r\n");
        QTest::newRow("slash in source") << QByteArray("a\r\n../../etc/passwd\r\n1\r\n");
        QTest::newRow("absolute source") << QByteArray("a\r\n/tmp/x\r\n1\r\n");
        QTest::newRow("slash in base") << QByteArray("../a\r\nb\r\n1\r\n");
        // Passing a length keeps the embedded NUL, where the plain char-pointer constructor would
        // stop.
        QTest::newRow("NUL in source") << QByteArray("a\r\nb\0c\r\n1\r\n", 12);
        // The first five lines are valid; the 70000 extra bytes push the file past 64 KiB.
        QTest::newRow("over 64 KiB")
            << QByteArray("a\r\nb\r\n1\r\n0\r\n95\r\n") + QByteArray(70000, 'x');
    }
    void invalidFiles() {
        QFETCH(QByteArray, content);
        // A non-ASCII file name checks that the message keeps the path as given.
        const QString path = dir_ + QString::fromUtf8("ungültig.qvx");
        WriteTestFile(path, content);
        // Every invalid content gives this same message, with no detail beyond the path.
        QCOMPARE(ErrorOfReading(path), QStringLiteral("Invalid File: ") + path);
    }

    void missingFileKeepsSystemReason() {
        const QString path = dir_ + QStringLiteral("absent.qvx");
        // An absent file is not reported as invalid; the message keeps the system's reason.
        const QString error = ErrorOfReading(path);
        QVERIFY2(error.contains(path) && error.contains(QStringLiteral("No such file")),
                 qPrintable(error));
    }

    void writerRefusesNamesThatCannotReadBack_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("source");
        QTest::newRow("LF in source") << "ab"
                                      << "a\nb";
        QTest::newRow("CR in source") << "ab"
                                      << "a\rb";
        QTest::newRow("empty base") << ""
                                    << "...";
        QTest::newRow("slash") << "ab"
                               << "a/b";
    }
    void writerRefusesNamesThatCannotReadBack() {
        QFETCH(QString, base);
        QFETCH(QString, source);
        const QString path = dir_ + QStringLiteral("refused.qvx");
        // Leftovers are removed first, so the check below shows that the refused write created no
        // file.
        QFile::remove(path);
        TFileError error;
        QVERIFY(!WriteDescriptor(base, source, 1, 0, '_', path, error));
        QVERIFY(!QFile::exists(path));
    }

    void writeFailureComesWithReason() {
        // The folders do not exist, so opening the file fails with the system's reason.
        const QString path = dir_ + QStringLiteral("no/such/folder/x.qvx");
        TFileError error;
        QVERIFY(!WriteDescriptor("x", "x", 1, 0, '_', path, error));
        QVERIFY(error.text.contains(path));
        QVERIFY(error.text.contains(QStringLiteral("No such file or directory")));
    }
};

TESSALOOM_TEST_MAIN(TestDescriptor, QCoreApplication)
#include "tst_descriptor.moc"
