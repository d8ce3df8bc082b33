/*
 * Tests the piece-set helpers: the numbered extension padded with a fill character, the base name
 * taken from a path, which fill characters are accepted, how a setting string becomes a fill, and
 * the piece size that cuts a file into a given count. Each checked function has a _data slot that
 * builds a table of rows, and Qt Test runs the slot of the same name once per row, fetching the
 * columns and comparing the helper's result.
 */
#include "engine/set/PieceSet.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>

class TestPieceSet : public QObject {
    Q_OBJECT
private slots:
    void pieceExtension_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("fill");
        QTest::addColumn<QString>("extension");
        // The number is padded on the right with the fill to at least three characters after the
        // dot; a four-digit number such as 1000 is kept whole, giving .1000.
        QTest::newRow("1") << 1 << int('_') << ".1__";
        QTest::newRow("9") << 9 << int('_') << ".9__";
        QTest::newRow("10") << 10 << int('_') << ".10_";
        QTest::newRow("99") << 99 << int('_') << ".99_";
        QTest::newRow("100") << 100 << int('_') << ".100";
        QTest::newRow("999") << 999 << int('_') << ".999";
        QTest::newRow("1000") << 1000 << int('_') << ".1000";
        QTest::newRow("7 #") << 7 << int('#') << ".7##";
        QTest::newRow("42 -") << 42 << int('-') << ".42-";
        // The fill is passed as a single byte value, and the expected text shows how that byte
        // reads: 233 as é and 0x80 as €, which plain Latin-1 would not give for 0x80.
        QTest::newRow("3 e-acute") << 3 << 233 << QString::fromUtf8(".3éé");
        QTest::newRow("5 euro sign") << 5 << 0x80 << QString::fromUtf8(".5€€");
    }
    void pieceExtension() {
        QFETCH(int, number);
        QFETCH(int, fill);
        QFETCH(QString, extension);
        QCOMPARE(PieceExtension(number, static_cast<TFillChar>(fill)), extension);
    }

    void baseName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("base");
        // Only the part after the last slash is used, and every dot in it is dropped, so
        // archive.tar.gz gives archivetargz and a dot in a folder name has no effect.
        QTest::newRow("one dot") << "/home/u/movie.avi"
                                 << "movieavi";
        QTest::newRow("two dots") << "archive.tar.gz"
                                  << "archivetargz";
        QTest::newRow("three dots") << "/x/report.final.doc"
                                    << "reportfinaldoc";
        QTest::newRow("no dot") << "/x/README"
                                << "README";
        QTest::newRow("colon is a name character") << "/x/a:b.txt"
                                                   << "a:btxt";
        QTest::newRow("dot in folder") << "/x.y/z"
                                       << "z";
    }
    void baseName() {
        QFETCH(QString, path);
        QFETCH(QString, base);
        QCOMPARE(PieceBaseName(path), base);
    }

    void fillChar_data() {
        QTest::addColumn<QByteArray>("candidate");
        QTest::addColumn<bool>("valid");
        // Row names carry the byte as a number, since a byte such as 0xE9 on its own would not
        // make a readable name.
        for (const char* ok : {"!", "#", "_", "~", "-", "\xE9", "\x80", "\xFF"})
            QTest::newRow(qPrintable(QStringLiteral("accept %1").arg(uchar(ok[0]))))
                << QByteArray(ok) << true;
        // Rejected rows: no byte at all, more than one byte, whitespace, digits and the characters
        // listed below.
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("two chars") << QByteArray("__") << false;
        QTest::newRow("space") << QByteArray(" ") << false;
        QTest::newRow("tab") << QByteArray("\t") << false;
        for (const char* bad : {"0", "5", "9", "*", "?", "|", "\"", "/", "\\", ":", "<", ">"})
            QTest::newRow(qPrintable(QStringLiteral("reject %1").arg(QLatin1String(bad))))
                << QByteArray(bad) << false;
    }
    void fillChar() {
        QFETCH(QByteArray, candidate);
        QFETCH(bool, valid);
        QCOMPARE(IsValidFillChar(candidate), valid);
    }

    void fillCharFromSetting() {
        // A setting becomes a byte through the same code page. Anything that is not exactly one
        // acceptable fill falls back to DefaultFillChar: ж, which has no byte, two letters, a
        // digit, or an empty string.
        QCOMPARE(FillCharFromSetting(QStringLiteral("#")), TFillChar('#'));
        QCOMPARE(FillCharFromSetting(QString::fromUtf8("é")), TFillChar(233));
        QCOMPARE(FillCharFromSetting(QString::fromUtf8("€")), TFillChar(0x80));
        // Outside the code page, too long, or forbidden: the default.
        QCOMPARE(FillCharFromSetting(QString::fromUtf8("ж")), DefaultFillChar);
        QCOMPARE(FillCharFromSetting(QStringLiteral("ab")), DefaultFillChar);
        QCOMPARE(FillCharFromSetting(QStringLiteral("7")), DefaultFillChar);
        QCOMPARE(FillCharFromSetting(QString()), DefaultFillChar);
    }

    void pieceSizeForCount_data() {
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("pieceSize"); // 0: no size gives that many
        // The expected size is fileSize divided by count, rounded up, provided that size gives
        // exactly count pieces. For example, 3001 bytes in 3 gives 1001, and 5368709120 / 999 =
        // 5374083.2 gives 5374084. For 10 bytes in 6, rounding up gives 2, which makes only 5
        // pieces, so the answer is 0.
        QTest::newRow("one piece") << qint64(2500) << qint64(1) << qint64(2500);
        QTest::newRow("even") << qint64(3000) << qint64(3) << qint64(1000);
        QTest::newRow("last shorter") << qint64(3001) << qint64(3) << qint64(1001);
        QTest::newRow("a byte each") << qint64(999) << qint64(999) << qint64(1);
        QTest::newRow("999 pieces of one byte") << qint64(1) << qint64(999) << qint64(0);
        QTest::newRow("999 of 5 GiB") << 5LL * 1024 * 1024 * 1024 << qint64(999) << qint64(5374084);
        QTest::newRow("more pieces than bytes") << qint64(2) << qint64(3) << qint64(0);
        // 2-byte pieces make 5, 1-byte pieces 10.
        QTest::newRow("10 bytes in 6") << qint64(10) << qint64(6) << qint64(0);
        QTest::newRow("10 bytes in 4") << qint64(10) << qint64(4) << qint64(3);
        QTest::newRow("empty file") << qint64(0) << qint64(1) << qint64(0);
        QTest::newRow("no pieces") << qint64(10) << qint64(0) << qint64(0);
    }
    void pieceSizeForCount() {
        QFETCH(qint64, fileSize);
        QFETCH(qint64, count);
        QFETCH(qint64, pieceSize);
        QCOMPARE(PieceSizeForCount(fileSize, count), pieceSize);
        // Where a size exists, counting the pieces it makes must give back the requested count;
        // for example, 10 bytes at size 3 make pieces of 3, 3, 3 and 1.
        if (pieceSize > 0)
            QCOMPARE(PieceCountFor(fileSize, pieceSize), count);
    }
};

TESSALOOM_TEST_MAIN(TestPieceSet, QCoreApplication)
#include "tst_piece_set.moc"
