// Reading the set a join starts from: our descriptor, or a plain numbered set of another
// program with or without its .crc file; and what such files may not make the reader do.

#include "base/files/FileError.h"
#include "engine/set/JoinSet.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <sys/stat.h>

// Each test builds its files in a folder from TestEnvironment().NewFolder and reads them with
// ReadJoinSet, which fills a TJoinSet or returns false with a TFileError whose text several tests
// match word for word.
class TestJoinSet : public QObject {
    Q_OBJECT
private slots:
    void descriptorSet() {
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("descriptor"));
        // The descriptor's lines are the base name, the output name, the piece count, a signed
        // checksum and one more number, separated by CRLF.
        WriteTestFile(dir + QStringLiteral("movieavi.qvx"),
                      "movieavi\r\nmovie.avi\r\n12\r\n-873187034\r\n35\r\n");
        TJoinSet set;
        TFileError error;
        QVERIFY(ReadJoinSet(dir + QStringLiteral("movieavi.qvx"), set, error));
        QCOMPARE(set.kind, TSetKind::Descriptor);
        QCOMPARE(set.outputName, QStringLiteral("movie.avi"));
        QCOMPARE(set.pieceCount, 12);
        // The descriptor stores the checksum as a signed decimal that is read back as unsigned 32
        // bits: 3421780262 − 4294967296 = −873187034, and 3421780262 is 0xCBF43926.
        QCOMPARE(set.checksum, std::optional<quint32>(0xCBF43926u));
        QVERIFY(!set.size.has_value()); // a descriptor records no size
        // Piece names come from the descriptor's first line, with the number padded to three
        // characters, so piece 1 ends in "1##" and piece 12 in "12#".
        QCOMPARE(PiecePath(set, 1), dir + QStringLiteral("movieavi.1##"));
        QCOMPARE(PiecePath(set, 12), dir + QStringLiteral("movieavi.12#"));
        // The hash list is also named from the base name, in the descriptor's folder.
        QCOMPARE(HashListPath(set), dir + QStringLiteral("movieavi.sha256"));

        // 0 records no checksum; a count no split writes is an invalid file.
        WriteTestFile(dir + QStringLiteral("b.qvx"), "b\r\nb.bin\r\n0\r\n0\r\n95\r\n");
        // b.qvx stores 0 for the checksum, so no checksum is set, and its count of 0 pieces is
        // accepted.
        QVERIFY(ReadJoinSet(dir + QStringLiteral("b.qvx"), set, error));
        QCOMPARE(set.checksum, std::optional<quint32>());
        QCOMPARE(set.pieceCount, 0);
        WriteTestFile(dir + QStringLiteral("c.qvx"), "c\r\nc.bin\r\n-4\r\n0\r\n95\r\n");
        // A negative count such as −4 makes the read fail.
        QVERIFY(!ReadJoinSet(dir + QStringLiteral("c.qvx"), set, error));
    }

    void numberedSet_data() {
        // Each entry is the name before the first colon and, after it, the file's text; with no
        // colon the file is empty.
        QTest::addColumn<QStringList>("files"); // "name" or "name:content"
        QTest::addColumn<QString>("opened");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("output");
        auto row = [](const char* tag, QStringList files, const char* opened, int count,
                      const char* first, const char* last, const char* output) {
            QTest::newRow(tag) << files << opened << count << first << last << output;
        };
        // Three pieces, opened from the first or a later piece in the next two rows.
        const QStringList three = {"data.bin.001", "data.bin.002", "data.bin.003"};
        row("from 001", three, "data.bin.001", 3, "data.bin.001", "data.bin.003", "data.bin");
        // Opening any piece finds the whole set, and PiecePath(set, 1) still names the first.
        row("opened by a later piece", three, "data.bin.002", 3, "data.bin.001", "data.bin.003",
            "data.bin");
        // The set keeps the number its first file starts from, so here piece 1 is v.000.
        row("from 000", {"v.000", "v.001"}, "v.000", 2, "v.000", "v.001", "v");
        // A gap is a piece for the join to ask for, not the end of the set.
        row("gap", {"d.001", "d.003"}, "d.001", 3, "d.001", "d.003", "d");
        // The width of the opened piece's number sets the width of every name: with four digits,
        // piece 2 is d.0002.
        row("four digits", {"d.0001", "d.0002"}, "d.0001", 2, "d.0001", "d.0002", "d");
        // Three-digit names stop padding at d.1000, so it belongs to the set; the count runs to
        // 1000 and PiecePath(set, 1) names d.001, although that file was never written.
        row("past the padding", {"d.998", "d.999", "d.1000"}, "d.998", 1000, "d.001", "d.1000",
            "d");
        // Only the same base with a three-digit number counts: d.01 and d.0003 have other widths,
        // d.abc and d.002.bak are no numbers, and e.003 has another base, so the count stops at 2.
        row("other names beside",
            {"d.001", "d.002", "d.01", "d.0003", "d.abc", "d.002.bak", "e.003"}, "d.001", 2,
            "d.001", "d.002", "d");
        // Opened as d.crc, the pieces are found from its base name "d", and the output name comes
        // from its filename line.
        row("crc opened, pieces beside", {"d.001", "d.002", "d.crc:filename=movie.avi"}, "d.crc", 2,
            "d.001", "d.002", "movie.avi");
        row("crc found beside the first piece", {"d.001", "d.crc:filename=movie.avi"}, "d.001", 1,
            "d.001", "d.001", "movie.avi");
        // With size=10 and no piece on disk the count is 1, so the join asks for d.001; with no
        // filename line the output name is the base name.
        row("crc without pieces asks for the first", {"d.crc:size=10"}, "d.crc", 1, "d.001",
            "d.001", "d");
        // size=0 makes a set of no pieces, so no piece name is checked.
        row("crc of an empty file", {"d.crc:size=0"}, "d.crc", 0, "", "", "d");
    }

    void numberedSet() {
        QFETCH(QStringList, files);
        QFETCH(QString, opened);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, output);
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("numbered"));
        for (const QString& file : files)
            WriteTestFile(dir + file.section(QLatin1Char(':'), 0, 0),
                          file.section(QLatin1Char(':'), 1).toUtf8());
        TJoinSet set;
        TFileError error;
        // On failure the reader's own error text is the message.
        QVERIFY2(ReadJoinSet(dir + opened, set, error), qPrintable(error.text));
        QCOMPARE(set.kind, TSetKind::Numbered);
        QCOMPARE(set.outputName, output);
        QCOMPARE(set.pieceCount, count);
        // PiecePath is not called for a set of no pieces.
        if (count > 0) {
            QCOMPARE(PiecePath(set, 1), dir + first);
            QCOMPARE(PiecePath(set, count), dir + last);
        }
    }

    void crcFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("output"); // empty: refused
        QTest::addColumn<qint64>("size");    // -1: not recorded
        QTest::addColumn<qint64>("crc");     // -1: not recorded
        auto row = [](const char* tag, const char* content, const char* output, qint64 size,
                      qint64 crc) {
            QTest::newRow(tag) << QByteArray(content) << output << size << crc;
        };
        // The keys give the output name, the size in bytes and the CRC as eight hex digits.
        row("all three", "filename=movie.avi\r\nsize=2500\r\ncrc32=CBF43926\r\n", "movie.avi", 2500,
            0xCBF43926);
        // Keys match in any case and with blanks around them, section lines and other keys are
        // skipped, and the hex may be lower case: 0000abcd gives 0xABCD; with no filename the
        // output name is "d".
        row("lower case, blanks, other lines", "[x]\n Size = 7 \nCRC32=0000abcd\nnote=hi\n", "d", 7,
            0xABCD);
        // Unlike a descriptor's 0, crc32=00000000 is kept as a checksum of 0; the size is absent
        // and reads as −1.
        row("a CRC of 0 is a CRC", "crc32=00000000", "d", -1, 0);
        // Refused: a name with a path part, "..", or nothing before its line break, a negative
        // size or one with a unit, a CRC of nine digits or with 0x, and a line without '='. Each
        // text also tags its own row.
        for (const char* bad : {"filename=../escaped", "filename=/tmp/escaped", "filename=a/b",
                                "filename=..", "filename=\nsize=1", "size=-1", "size=12k",
                                "crc32=123456789", "crc32=0x1234", "hello\nworld=1\n"})
            row(bad, bad, "", -1, -1);
        // Decoded leniently, a\xff would be a\xef\xbf\xbd: the name of another file.
        row("filename not UTF-8", "filename=a\xff\n", "", -1, -1);
    }

    // Whether opened by itself or found beside the first piece, a .crc that cannot be trusted
    // refuses the set, naming the .crc.
    void crcFile() {
        QFETCH(QByteArray, content);
        QFETCH(QString, output);
        QFETCH(qint64, size);
        QFETCH(qint64, crc);
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("crc"));
        WriteTestFile(dir + QStringLiteral("d.001"), "piece");
        WriteTestFile(dir + QStringLiteral("d.crc"), content);
        // Both ways of reaching the .crc: opened by itself, or found from the first piece d.001.
        for (const QString& opened : {QStringLiteral("d.crc"), QStringLiteral("d.001")}) {
            TJoinSet set;
            TFileError error;
            const bool read = ReadJoinSet(dir + opened, set, error);
            if (output.isEmpty()) {
                QVERIFY(!read);
                // Either way, the error names the .crc, not the file that was opened.
                QCOMPARE(error.text,
                         QStringLiteral("Invalid File: ") + dir + QStringLiteral("d.crc"));
                continue;
            }
            QVERIFY2(read, qPrintable(error.text));
            QCOMPARE(set.outputName, output);
            QCOMPARE(set.crcPath, dir + QStringLiteral("d.crc"));
            // Absent values are compared as −1, as the data rows record them.
            QCOMPARE(set.size.value_or(-1), size);
            QCOMPARE(set.checksum ? qint64(*set.checksum) : -1, crc);
        }
    }

    void refused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // A descriptor naming its own files is refused by the join itself (tst_cli).
        QTest::newRow("crc naming a piece") << "d.crc" << QByteArray("filename=d.001");
        QTest::newRow("crc naming itself") << "d.crc" << QByteArray("filename=d.crc");
        // A count of 10000 is refused from the count line alone, with the later lines missing.
        QTest::newRow("more pieces than a set holds")
            << "x.qvx" << QByteArray("x\r\nx.bin\r\n10000\r\n");
        // ".001" has a number but no name before it.
        QTest::newRow("no name before the number") << ".001" << QByteArray("piece");
    }

    // A file from elsewhere must not make a join into the set's folder delete a file of the
    // set before reading it, nor a reader walk through billions of names.
    void refused() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("refused"));
        WriteTestFile(dir + name, content);
        // d.001 is written beside the file, so the refusal comes from the named file alone.
        WriteTestFile(dir + QStringLiteral("d.001"), "piece");
        TJoinSet set;
        TFileError error;
        QVERIFY(!ReadJoinSet(dir + name, set, error));
        QCOMPARE(error.text, QStringLiteral("Invalid File: ") + dir + name);
    }

    // A .crc found beside the pieces must lie in their folder; one opened by name is the user's
    // own choice.
    void crcLinkedOutOfTheFolder() {
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("linked"));
        // The real .crc lies in a different folder from the piece.
        const QString real = TestEnvironment().NewFolder(QStringLiteral("elsewhere")) + "real.crc";
        WriteTestFile(real, "filename=secret\nsize=5\n");
        WriteTestFile(dir + QStringLiteral("d.001"), "piece");
        // d.crc is a symbolic link to that file.
        QVERIFY(QFile::link(real, dir + QStringLiteral("d.crc")));
        TJoinSet set;
        TFileError error;
        // Found from d.001, the link is refused, and the message names both the link and the file
        // it leads to.
        QVERIFY(!ReadJoinSet(dir + QStringLiteral("d.001"), set, error));
        QCOMPARE(error.text, dir + QStringLiteral("d.crc leads out of the set's folder, to ") +
                                 real + QLatin1Char('.'));
        // Opened by name, the same link is followed and its filename line used.
        QVERIFY2(ReadJoinSet(dir + QStringLiteral("d.crc"), set, error), qPrintable(error.text));
        QCOMPARE(set.outputName, QStringLiteral("secret"));
    }

    void pipesDoNotHang_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("descriptor") << "p.qvx";
        QTest::newRow("first piece") << "p.001";
        QTest::newRow("crc file") << "p.crc";
    }

    void pipesDoNotHang() {
        QFETCH(QString, name);
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("pipe"));
        // A FIFO that no process ever writes to: a blocking open for reading would wait for a
        // writer.
        QVERIFY(::mkfifo((dir + name).toUtf8().constData(), 0600) == 0);
        QElapsedTimer clock;
        clock.start();
        TJoinSet set;
        TFileError error;
        QVERIFY(!ReadJoinSet(dir + name, set, error));
        // The read must give up within five seconds.
        QVERIFY(clock.elapsed() < 5000);
        // Only the start of the message is fixed; the rest may carry the reason.
        QVERIFY2(error.text.startsWith(QStringLiteral("Cannot open file ") + dir + name),
                 qPrintable(error.text));
    }
};

TESSALOOM_TEST_MAIN(TestJoinSet, QCoreApplication)

#include "tst_join_set.moc"
