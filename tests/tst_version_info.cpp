/*
 * Checks the version helpers of update/BuildInfo and ReadFileVersion with Qt Test. Each slot
 * ending in _data adds a table of named rows, and Qt Test runs the slot of the same name once per
 * row, which takes the columns back by QFETCH in the same types. Parsing, comparison and
 * formatting work on in-memory values. The last two slots read versions from this test's own
 * program, from altered copies of it and from files written into a fresh folder.
 */
#include "tests/support/TestEnvironment.h"
#include "tests/support/VersionedProgram.h"
#include "update/BuildInfo.h"
#include "update/FileVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <sys/stat.h>

// Registers TBuildInfo as a Qt meta-type, which QTest::addColumn and QFETCH need to hold the
// struct.
Q_DECLARE_METATYPE(TBuildInfo)

class TestVersionInfo : public QObject {
    Q_OBJECT

private slots:
    void parseVersionText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<TBuildInfo>("before");
        QTest::addColumn<TBuildInfo>("after");
        // Two starting values show which fields the parser writes: from zero an untouched field
        // stays 0, from nines it stays 9.
        const TBuildInfo zero;
        const TBuildInfo nines = TBuildInfo{9, 9, 9, 9};
        QTest::newRow("four numbers") << QByteArray("4.4.0.9") << zero << TBuildInfo{4, 4, 0, 9};
        QTest::newRow("two numbers") << QByteArray("4.5") << zero << TBuildInfo{4, 0, 0, 0};
        // No dot follows the third number, so Release and Build keep their 0.
        QTest::newRow("three numbers") << QByteArray("4.4.1") << zero << TBuildInfo{4, 4, 0, 0};
        // Build takes all of "9.1", which is not plain digits, so it becomes 0.
        QTest::newRow("five numbers") << QByteArray("4.4.0.9.1") << zero << TBuildInfo{4, 4, 0, 0};
        QTest::newRow("no dot") << QByteArray("4") << nines << nines;
        QTest::newRow("empty") << QByteArray() << nines << nines;
        QTest::newRow("unreached fields keep theirs")
            << QByteArray("4.5") << nines << TBuildInfo{4, 9, 9, 9};
        QTest::newRow("trailing blank") << QByteArray("4.4.0.9 ") << zero << TBuildInfo{4, 4, 0, 0};
        QTest::newRow("leading blank") << QByteArray(" 4.4.0.9") << zero << TBuildInfo{0, 4, 0, 9};
        QTest::newRow("not a number") << QByteArray("x.1.2.3") << zero << TBuildInfo{0, 1, 2, 3};
        QTest::newRow("sign") << QByteArray("-1.2.3.4") << zero << TBuildInfo{0, 2, 3, 4};
        // 70000 keeps its low 16 bits, 70000 - 65536 = 4464, and 65536 wraps to 0.
        QTest::newRow("low 16 bits")
            << QByteArray("70000.65535.65536.1") << zero << TBuildInfo{4464, 65535, 0, 1};
        // 4294967297 has ten digits but exceeds the signed 32-bit range, so it reads as 0 rather
        // than wrapping to its low bits, 1.
        QTest::newRow("beyond 32 bits")
            << QByteArray("4294967297.1.1.1") << zero << TBuildInfo{0, 1, 1, 1};
    }
    void parseVersionText() {
        QFETCH(QByteArray, text);
        QFETCH(TBuildInfo, before);
        QFETCH(TBuildInfo, after);
        ParseVersionText(text, before);
        // Compares the text forms, which differ for any two distinct versions and print readably
        // on failure.
        QCOMPARE(VersionToText(before), VersionToText(after));
    }

    void compareVersions_data() {
        QTest::addColumn<TBuildInfo>("current");
        QTest::addColumn<TBuildInfo>("other");
        QTest::addColumn<int>("result");
        QTest::newRow("newer build") << TBuildInfo{4, 4, 0, 8} << TBuildInfo{4, 4, 0, 9} << 1;
        QTest::newRow("equal") << TBuildInfo{4, 4, 0, 9} << TBuildInfo{4, 4, 0, 9} << 0;
        // As numbers 10 > 4, so current is the newer and the result is -1, though "10" sorts
        // before "4" as text.
        QTest::newRow("older, numbers not text")
            << TBuildInfo{4, 10, 0, 0} << TBuildInfo{4, 4, 0, 9} << -1;
        QTest::newRow("major decides first")
            << TBuildInfo{3, 99, 99, 99} << TBuildInfo{4, 0, 0, 0} << 1;
        // Release 1 against 0 decides before Build is looked at, so current's large Build does not
        // count.
        QTest::newRow("unsigned") << TBuildInfo{0, 0, 0, 65535} << TBuildInfo{0, 0, 1, 0} << 1;
        QTest::newRow("no version against any")
            << TBuildInfo{0, 0, 0, 0} << TBuildInfo{0, 0, 0, 1} << 1;
    }
    void compareVersions() {
        QFETCH(TBuildInfo, current);
        QFETCH(TBuildInfo, other);
        QFETCH(int, result);
        QCOMPARE(CompareVersions(current, other), result);
        // Swapping the arguments must negate the result, so each row checks both directions.
        QCOMPARE(CompareVersions(other, current), -result);
    }

    void versionToText() {
        QCOMPARE(VersionToText(TBuildInfo{4, 4, 0, 8}), QStringLiteral("4.4.0.8"));
        QCOMPARE(VersionToText(TBuildInfo{0, 0, 0, 0}), QString());
        QCOMPARE(VersionToText(TBuildInfo{0, 0, 0, 1}), QStringLiteral("0.0.0.1"));
        QCOMPARE(VersionToText(TBuildInfo{65535, 0, 10, 0}), QStringLiteral("65535.0.10.0"));
    }

    void parseVersionFile_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("rest");
        QTest::newRow("notes after the version")
            << QByteArray("4.4.0.9\r\nFaster joins.\nNew flags.") << "4.4.0.9"
            << QByteArray("Faster joins.\r\nNew flags.\r\n");
        QTest::newRow("lone CR ends lines")
            << QByteArray("4.4.0.9\rA\r\rB\r\n") << "4.4.0.9" << QByteArray("A\r\n\r\nB\r\n");
        QTest::newRow("version only") << QByteArray("4.4.0.9\r\n") << "4.4.0.9" << QByteArray();
        QTest::newRow("empty") << QByteArray() << "" << QByteArray();
        QTest::newRow("NUL ends the text")
            << QByteArray("4.4.0.9\nA\0B\nC", 13) << "4.4.0.9" << QByteArray("A\r\n");
        // A first line without a dot leaves the version at zero, yet it is still taken as the
        // version line.
        QTest::newRow("no dot") << QByteArray("newest\nnotes") << "" << QByteArray("notes\r\n");
    }
    void parseVersionFile() {
        QFETCH(QByteArray, body);
        const TVersionFile file = ParseVersionFile(body);
        QFETCH(QString, version);
        QFETCH(QByteArray, rest);
        QCOMPARE(VersionToText(file.Version), version);
        QCOMPARE(file.Rest, rest);
    }

    // The build writes the project's version into the program; a copy with other numbers or
    // without the note reads accordingly.
    void programVersion() {
        QCOMPARE(VersionToText(ReadFileVersion(QCoreApplication::applicationFilePath())),
                 VersionToText(ProjectVersion()));
        // Without this, the first comparison would also pass when neither side carried a version,
        // since both would format as empty.
        QVERIFY(ProjectVersion() != TBuildInfo{});
        QCOMPARE(VersionToText(ReadFileVersion(ProgramWithVersion(TBuildInfo{4, 10, 0, 65535}))),
                 QStringLiteral("4.10.0.65535"));
        QCOMPARE(ReadFileVersion(ProgramWithVersion({}, true)), TBuildInfo{});
    }

    // Anything that is not a program file with the note reads as 0.0.0.0, and nothing blocks.
    void filesWithoutVersion() {
        const QString folder = TestEnvironment().NewFolder(QStringLiteral("files"));
        const QByteArray program = ReadTestFile(QCoreApplication::applicationFilePath());
        WriteTestFile(folder + QStringLiteral("text"), "4.4.0.9\r\n");
        WriteTestFile(folder + QStringLiteral("empty"), QByteArray());
        WriteTestFile(folder + QStringLiteral("truncated"), program.left(100));
        WriteTestFile(folder + QStringLiteral("header only"), program.left(64));
        // Starting from the intact program leaves only the two table positions wrong.
        QByteArray badTable = program;
        badTable[0x20] = '\xff'; // program header table far beyond the end of the file
        badTable[0x27] = '\x7f';
        badTable[0x28] = '\xff'; // so is the section header table
        badTable[0x2f] = '\x7f';
        WriteTestFile(folder + QStringLiteral("bad table"), badTable);
        // A FIFO with no writer; opening it for reading would wait for one.
        QVERIFY(::mkfifo(QString(folder + QStringLiteral("fifo")).toUtf8().constData(), 0600) == 0);
        // The empty name is the folder's own path, so a directory is tried too.
        for (const char* name :
             {"text", "empty", "truncated", "header only", "bad table", "fifo", "missing", ""})
            QCOMPARE(ReadFileVersion(folder + QString::fromUtf8(name)), TBuildInfo{});
    }
};

TESSALOOM_TEST_MAIN(TestVersionInfo, QCoreApplication)
#include "tst_version_info.moc"
