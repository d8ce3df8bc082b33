#include "base/files/FileError.h"
#include "base/settings/Settings.h"
#include "engine/scripts/BatchFile.h"
#include "engine/set/PieceSet.h"
#include "engine/split/SplitFile.h"
#include "tests/support/Requests.h"
#include "tests/support/ScriptedUserPort.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WineConsole.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {
QByteArray Header() {
    return "ECHO OFF\r\ncls\r\nECHO ***************************\r\nECHO          TESSALOOM\r\n"
           "ECHO ---------------------------\r\nECHO  " +
           MakerWebAddress().toLatin1() + "\r\nECHO ***************************\r\n";
}

// The lines around a copy line written in a code page of its own.
QByteArray InOwnCodePage(const QByteArray& page, const QByteArray& copyLine) {
    return "setlocal\r\n"
           "for /f \"tokens=2 delims=:.\" %%p in ('chcp') do set \"TessaloomCodePage=%%p\"\r\n"
           "chcp " +
           page + " >nul\r\n" + copyLine +
           "\r\nchcp %TessaloomCodePage% >nul\r\nendlocal\r\n \r\nPause\r\n";
}

// Splits `data` saved as `sourceName` into pieces of 1000 bytes with a batch file, the way the
// program does, and returns the folder of the pieces (empty when the split failed); the batch
// file there is "run.bat" (its own name plays no part in what it does).
QString SplitWithBatch(const QString& sourceName, const QByteArray& data, const QString& fill) {
    const QString work = TestEnvironment().NewFolder(QStringLiteral("wine"));
    const QString pieces = work + QStringLiteral("pieces/");
    QDir().mkpath(pieces);
    WriteTestFile(work + sourceName, data);
    WriteStringSetting(SettingName::StandardDelimChar, fill);
    TScriptedUserPort port;
    SplitFile(port, SplitRequestFor(work + sourceName, pieces, false, 1000, true));
    WriteStringSetting(SettingName::StandardDelimChar, QStringLiteral("_"));
    const QString batch = PieceBaseName(sourceName) + QStringLiteral(".bat");
    if (port.Messages() != QStringList{QStringLiteral("Split|Executed.|64")} ||
        !QFile::rename(pieces + batch, pieces + QStringLiteral("run.bat"))) {
        qWarning() << "split said" << port.Messages();
        return {};
    }
    return pieces;
}
} // namespace

class TestBatchFile : public QObject {
    Q_OBJECT
    TWineConsole wine_;

    // Splits a file named `name` and runs its batch file in a console whose page is that of
    // `locale`; the rebuilt file must equal the source byte for byte, under the name Windows
    // gives it (no trailing blanks), and the console must keep its page.
    void rebuildUnderWine(const QString& name, const QString& fill, const QString& locale,
                          int consolePage, int bytes = 2500) {
        if (const QString problem = wine_.StartProblem(); !problem.isEmpty())
            QSKIP(qPrintable(problem));
        const QByteArray data = RandomBytes(bytes, quint32(name.size()));
        const QString pieces = SplitWithBatch(name, data, fill);
        QVERIFY(!pieces.isEmpty());
        QVERIFY(!QFile::exists(pieces + name));
        const TWineConsole::TRun run = wine_.Run(pieces, QStringLiteral("run.bat"), locale);
        QVERIFY2(run.problem.isEmpty(), qPrintable(run.problem));
        QString rebuilt = name;
        while (rebuilt.endsWith(QLatin1Char(' ')))
            rebuilt.chop(1);
        QVERIFY2(ReadTestFile(pieces + rebuilt) == data, qPrintable(run.output));
        QCOMPARE(run.codePageAfter, consolePage);
    }

private slots:
    void threePiecesOfMovie() {
        const QString path = TestEnvironment().NewFolder() + QStringLiteral("movieavi.bat");
        TFileError error;
        QVERIFY(WriteBatchFile("movieavi", "movie.avi", 3, '_', path, error));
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

    // The interpreter refuses lines above 8191 characters: a long copy is cut into lines that
    // each stay below, the first making the file and the others appending to it, every piece
    // named once and in order.
    void longCopiesTakeSeveralLines_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("lines");
        QTest::newRow("999 short names") << "movie.avi" << 999 << 3;
        QTest::newRow("481 short names, just over") << "movie.avi" << 481 << 2;
        QTest::newRow("480 short names, just within") << "movie.avi" << 480 << 1;
        QTest::newRow("999 long names") << QString(196, QLatin1Char('x')) + ".bin" << 999 << 27;
        QTest::newRow("999 Cyrillic names in UTF-8")
            << QString::fromUtf8("Очень длинное имя файла.txt") << 999 << 5;
    }
    void longCopiesTakeSeveralLines() {
        QFETCH(QString, source);
        QFETCH(int, count);
        QFETCH(int, lines);
        const QString base = PieceBaseName(source);
        const QString quotedSource = '"' + source + '"';
        QStringList copies;
        for (const QByteArray& line : BatchFileContent(base, source, count, '_').split('\n'))
            if (line.startsWith("copy /b  "))
                copies << QString::fromUtf8(line.chopped(1)); // ASCII or UTF-8 here
        QCOMPARE(copies.size(), lines);
        QStringList named;
        for (int i = 0; i < copies.size(); ++i) {
            QVERIFY2(copies[i].size() <= 8191, qPrintable(QString::number(copies[i].size())));
            QVERIFY(copies[i].endsWith(' ' + quotedSource));
            QString operands = copies[i].mid(9).chopped(quotedSource.size() + 1);
            if (i > 0) {
                QVERIFY(operands.startsWith(quotedSource + " + "));
                operands = operands.mid(quotedSource.size() + 3);
            }
            named += operands.split(QStringLiteral(" + "));
        }
        QStringList expected;
        for (int i = 1; i <= count; ++i)
            expected << '"' + base + PieceExtension(i, '_') + '"';
        QCOMPARE(named, expected);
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
        TFileError error;
        QVERIFY(!WriteBatchFile("x", source, 2, '_', path, error));
        QVERIFY2(error.text.contains("cannot be written to a batch file"), qPrintable(error.text));
        QVERIFY(!QFile::exists(path));
    }

    // A copy line with other than ASCII switches the console's page for itself: 850 when every
    // name fits it, else UTF-8; other lines stay ASCII.
    void codePageOfTheCopyLine_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("fill");
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("Latin-1 in 850")
            << QString::fromUtf8("Ärger über Öl") << QString::fromUtf8("Ärger über Öl.pdf")
            << int('_') << QByteArray("850")
            << QByteArray("copy /b  \"\x8Erger \x81"
                          "ber \x99l.1__\" \"\x8Erger \x81"
                          "ber \x99l.pdf\"");
        QTest::newRow("fill character only")
            << "a"
            << "a" << 233 << QByteArray("850") << QByteArray("copy /b  \"a.1\x82\x82\" \"a\"");
        QTest::newRow("percent still doubled")
            << QString::fromUtf8("100%ß") << QString::fromUtf8("100%ß") << int('_')
            << QByteArray("850") << QByteArray("copy /b  \"100%%\xE1.1__\" \"100%%\xE1\"");
        QTest::newRow("euro fill outside 850")
            << "a"
            << "a" << 0x80 << QByteArray("65001")
            << QByteArray("copy /b  \"a.1\xE2\x82\xAC\xE2\x82\xAC\" \"a\"");
        QTest::newRow("Cyrillic with a Latin fill")
            << QString::fromUtf8("ДéSS") << QString::fromUtf8("Дé.SS") << 233 << QByteArray("65001")
            << QByteArray("copy /b  \"\xD0\x94\xC3\xA9SS.1\xC3\xA9\xC3\xA9\" "
                          "\"\xD0\x94\xC3\xA9.SS\"");
        QTest::newRow("curly apostrophe in 1252, not in 850")
            << QString::fromUtf8("Don’t stop") << QString::fromUtf8("Don’t stop.mp3") << int('_')
            << QByteArray("65001")
            << QByteArray("copy /b  \"Don\xE2\x80\x99t stop.1__\" "
                          "\"Don\xE2\x80\x99t stop.mp3\"");
        for (const char* name : {"Ελληνικό αρχείο.txt", "Русский файл.txt", "ملف عربي.txt",
                                 "پرونده فارسی.txt", "中文檔案.txt", "Tiếng Việt tệp.txt"}) {
            const QString source = QString::fromUtf8(name);
            QTest::newRow(name) << PieceBaseName(source) << source << int('_')
                                << QByteArray("65001")
                                << "copy /b  \"" + PieceBaseName(source).toUtf8() + ".1__\" \"" +
                                       QByteArray(name) + '"';
        }
    }
    void codePageOfTheCopyLine() {
        QFETCH(QString, base);
        QFETCH(QString, source);
        QFETCH(int, fill);
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, line);
        QCOMPARE(BatchFileContent(base, source, 1, TFillChar(fill)),
                 Header() + InOwnCodePage(page, line));
    }

    // Names whose characters the interpreter treats specially, long names and blanks at both
    // ends, in the page every Latin-1 name is written in.
    void rebuildsLatinNamesUnderWine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fill");
        QTest::newRow("plain") << "movie.avi"
                               << "_";
        QTest::newRow("percent") << "100% sure %PATH% %1.txt"
                                 << "_";
        QTest::newRow("command characters") << "Tom & Jerry ^ wow!.txt"
                                            << "_";
        QTest::newRow("parentheses, quote, separators") << "(draft) it's; final, v=2.doc"
                                                        << "_";
        QTest::newRow("own folder") << "%~dp0 trick %%~f0.txt"
                                    << "_";
        QTest::newRow("200 characters") << QString(196, QLatin1Char('x')) + ".bin"
                                        << "_";
        QTest::newRow("blanks at both ends") << "  padded name.txt  "
                                             << "_";
        QTest::newRow("Latin-1 letters") << QString::fromUtf8("Ärger über Öl.pdf") << "_";
        QString latin1;
        for (char16_t c = 0xA0; c <= 0xFF; ++c)
            latin1 += QChar(c);
        QTest::newRow("every Latin-1 sign") << latin1.mid(1) + latin1.left(1) + ".bin"
                                            << "_";
        QTest::newRow("Latin-1 fill") << "plain.txt" << QString::fromUtf8("é");
    }
    void rebuildsLatinNamesUnderWine() {
        QFETCH(QString, name);
        QFETCH(QString, fill);
        rebuildUnderWine(name, fill, QStringLiteral("de_DE"), 850);
    }

    // Wine reads the whole file in its start-up page, so these run in a UTF-8 console; the
    // switch to UTF-8 itself is checked in the bytes above.
    void rebuildsOtherScriptsUnderWine_data() {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"Ελληνικό αρχείο.txt", "Русский файл.txt", "ملف عربي.txt", "پرونده فارسی.txt",
              "中文檔案.txt", "Tiếng Việt tệp.txt", "Ärger – 50 € & 100%.txt"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }
    void rebuildsOtherScriptsUnderWine() {
        QFETCH(QString, name);
        rebuildUnderWine(name, QStringLiteral("_"), QStringLiteral("hi_IN"), 65001);
    }

    // A set whose copy takes several lines, in ASCII and in code page 850 (where the page is
    // switched once around all of them).
    void rebuildsLongSetsUnderWine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("page");
        QTest::newRow("ASCII") << QString(196, QLatin1Char('x')) + ".bin"
                               << "C" << 437;
        // 120 letters: 240 bytes in UTF-8, within the 255 a name may have here.
        QTest::newRow("850") << QString(120, QChar(0xC4)) + ".bin"
                             << "de_DE" << 850;
    }
    void rebuildsLongSetsUnderWine() {
        QFETCH(QString, name);
        QFETCH(QString, locale);
        QFETCH(int, page);
        rebuildUnderWine(name, QStringLiteral("_"), locale, page, 100 * 1000);
    }

    // The page read back from chcp's localized message is the one restored.
    void leavesTheConsolePageAsItFoundIt_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("page");
        QTest::newRow("850 file, English console 437") << QString::fromUtf8("Öl.txt") << "C" << 437;
        QTest::newRow("UTF-8 file, English console 437")
            << QString::fromUtf8("Öl €.txt") << "C" << 437;
        QTest::newRow("UTF-8 file, German console 850")
            << QString::fromUtf8("Öl €.txt") << "de_DE" << 850;
        QTest::newRow("UTF-8 file, Russian console 866")
            << QString::fromUtf8("Масло.txt") << "ru_RU" << 866;
    }
    void leavesTheConsolePageAsItFoundIt() {
        QFETCH(QString, name);
        QFETCH(QString, locale);
        QFETCH(int, page);
        if (const QString problem = wine_.StartProblem(); !problem.isEmpty())
            QSKIP(qPrintable(problem));
        const QString pieces = SplitWithBatch(name, RandomBytes(1500, 7), QStringLiteral("_"));
        QVERIFY(!pieces.isEmpty());
        const TWineConsole::TRun run = wine_.Run(pieces, QStringLiteral("run.bat"), locale);
        QVERIFY2(run.problem.isEmpty(), qPrintable(run.problem));
        QVERIFY2(run.codePageAfter == page, qPrintable(run.output));
    }
};

TESSALOOM_TEST_MAIN(TestBatchFile, QCoreApplication)
#include "tst_batch_file.moc"
