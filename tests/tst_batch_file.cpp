#include "base/AppError.h"
#include "engine/BatchFile.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>

namespace {
QByteArray Header() {
    return "ECHO OFF\r\ncls\r\nECHO ***************************\r\nECHO          TESSALOOM\r\n"
           "ECHO ---------------------------\r\nECHO  " +
           MakerWebAddress().toLatin1() + "\r\nECHO ***************************\r\n";
}
} // namespace

class TestBatchFile : public QObject {
    Q_OBJECT
private slots:
    void threePiecesOfMovie() {
        const QString path = TestEnvironment().NewFolder() + QStringLiteral("movieavi.bat");
        QVERIFY(WriteBatchFile("movieavi", "movie.avi", 3, '_', path));
        QCOMPARE(ReadTestFile(path),
                 Header() + "copy /b  \"movieavi.1__\" + \"movieavi.2__\" + \"movieavi.3__\" "
                            "\"movie.avi\"\r\n \r\nPause\r\n");
    }

    void copyLine_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("fill");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("one piece")
            << "a"
            << "a" << 1 << int('_') << QByteArray("copy /b  \"a.1__\" \"a\"");
        QTest::newRow("no piece") << "a"
                                  << "a.b" << 0 << int('_') << QByteArray("copy /b   \"a.b\"");
        QTest::newRow("percent doubled")
            << "100%"
            << "100%" << 1 << int('_') << QByteArray("copy /b  \"100%%.1__\" \"100%%\"");
        QTest::newRow("cp1252 and fallback")
            << QString::fromUtf8("ДéSS") << QString::fromUtf8("Дé.SS") << 1 << 233
            << QByteArray("copy /b  \"?\xE9SS.1\xE9\xE9\" \"?\xE9.SS\"");
    }
    void copyLine() {
        QFETCH(QString, base);
        QFETCH(QString, source);
        QFETCH(int, count);
        QFETCH(int, fill);
        QFETCH(QByteArray, line);
        const QList<QByteArray> lines =
            BatchFileContent(base, source, count, TFillChar(fill)).split('\n');
        QCOMPARE(lines.size(), 11); // ten lines, each ended by CR LF
        QCOMPARE(lines[7], line + '\r');
    }

    void twelvePiecesWithHash() {
        const QByteArray content = BatchFileContent("BASE", "BASE", 12, '#');
        QVERIFY(content.contains("\"BASE.1##\" + \"BASE.2##\""));
        QVERIFY(content.contains("\"BASE.11#\" + \"BASE.12#\" \"BASE\""));
    }

    // The interpreter ends a quoted stretch at a double quote or line break: such names must
    // not reach the script at all.
    void refusesNamesThatWouldBecomeCommands_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("double quote") << "a\" & del *.* & \".txt";
        QTest::newRow("line break") << "a\r\ndel *.*";
    }
    void refusesNamesThatWouldBecomeCommands() {
        QFETCH(QString, source);
        const QString path = TestEnvironment().NewFolder() + QStringLiteral("x.bat");
        QVERIFY_THROWS_EXCEPTION(EAppError, WriteBatchFile("x", source, 2, '_', path));
        QVERIFY(!QFile::exists(path));
    }
};

TESSALOOM_TEST_MAIN(TestBatchFile, QCoreApplication)
#include "tst_batch_file.moc"
