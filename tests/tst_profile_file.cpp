/*
 * Exercises the profile-file reader and writer against exact bytes on disk. Sections and keys
 * match without regard to case, values are trimmed and unquoted, and defaults cover empty, missing
 * or unparsable values. One-character keys are refused, and a write either replaces a key where it
 * stands, adds it to its section, or appends a new section.
 */
#include "base/settings/VXIniFile.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>

class TestProfileFile : public QObject {
    Q_OBJECT
    QString path_;
private slots:
    // Qt Test calls init before every test function, so each test starts in a new, empty folder.
    void init() { path_ = TestEnvironment().NewFolder() + QStringLiteral("profile.ini"); }

    void readsWithProfileRules() {
        // Name in [Other] must not be found. The 101 value keeps everything after its first '=',
        // including a second '='. Matching single or double quotes are stripped, while a lone
        // quote is kept. An empty value gives the default, spaces around 42 still parse, and 4x
        // gives the default.
        WriteTestFile(
            path_, "[Other]\r\nName=wrong\r\n[lAnGuAgE]\r\n  NAME  =   \"Klingon, formal\"  \r\n"
                   "101=S&tart=now\r\nquoted='x'\r\nhalf=\"x\r\nempty=\r\n102 = 42 \r\nbad=4x\r\n");
        const QString section = QStringLiteral("Language");
        QCOMPARE(IniReadString(section, "name", "???", path_), QStringLiteral("Klingon, formal"));
        QCOMPARE(IniReadString(section, "101", "???", path_), QStringLiteral("S&tart=now"));
        QCOMPARE(IniReadString(section, "quoted", "?", path_), QStringLiteral("x"));
        QCOMPARE(IniReadString(section, "half", "?", path_), QStringLiteral("\"x"));
        QCOMPARE(IniReadString(section, "empty", "dflt", path_), QStringLiteral("dflt"));
        QCOMPARE(IniReadString(section, "missing", "dflt", path_), QStringLiteral("dflt"));
        QCOMPARE(IniReadInteger(section, "102", -1, path_), 42);
        QCOMPARE(IniReadInteger(section, "bad", -1, path_), -1);
        QCOMPARE(IniReadString("Nowhere", "Name", "d", path_), QStringLiteral("d"));
        QCOMPARE(IniReadString(section, "Name", "d", path_ + "-missing"), QStringLiteral("d"));
    }

    void oneCharacterKeysAreRefused() {
        WriteTestFile(path_, "[S]\r\nx=1\r\n");
        // Key x is present, yet reads give the default, and the failed write of y leaves the file
        // byte for byte unchanged.
        QCOMPARE(IniReadString("S", "x", "d", path_), QStringLiteral("d"));
        QCOMPARE(IniReadInteger("S", "x", 9, path_), 9);
        QVERIFY(!IniWriteInteger("S", "y", 5, path_));
        QCOMPARE(ReadTestFile(path_), QByteArray("[S]\r\nx=1\r\n"));
    }

    void longValuesAndRawBytes() {
        const QByteArray longValue = QByteArray(1000, 'v') + "end";
        const QByteArray utf8 = QString::fromUtf8("Ελληνικά").toUtf8();
        WriteTestFile(path_, "[Language]\r\nLong=" + longValue + "\r\nName=" + utf8 + "\r\n");
        // toLatin1 turns each character back into one byte, so this checks that none of the 1003
        // bytes was lost or decoded.
        QCOMPARE(IniReadString("Language", "Long", "", path_).toLatin1(), longValue);
        // Each byte comes back as one character; decoding is the caller's business.
        QCOMPARE(IniReadString("Language", "Name", "", path_).toLatin1(), utf8);
    }

    void writesIntoExistingSectionsAndNewOnes() {
        WriteTestFile(path_, "; comment\r\n[Place]\r\nLeft=1\r\n\r\n[Next]\r\nk1=v\r\n");
        // LEFT overwrites Left where it stands and takes the written spelling. Top goes after
        // Place's last key, ahead of the blank line, and Fresh is appended after the last section.
        QVERIFY(IniWriteInteger("place", "LEFT", -20, path_));
        QVERIFY(IniWriteInteger("Place", "Top", 30, path_));
        QVERIFY(IniWriteInteger("Fresh", "Width", 640, path_));
        QCOMPARE(ReadTestFile(path_),
                 QByteArray("; comment\r\n[Place]\r\nLEFT=-20\r\nTop=30\r\n\r\n[Next]\r\n"
                            "k1=v\r\n[Fresh]\r\nWidth=640\r\n"));
        QCOMPARE(IniReadInteger("PLACE", "left", 0, path_), -20);
        const QString created = TestEnvironment().NewFolder() + QStringLiteral("new.ini");
        // A file that does not exist yet is created, holding just the section and the key.
        QVERIFY(IniWriteInteger("A", "Bb", 1, created));
        QCOMPARE(ReadTestFile(created), QByteArray("[A]\r\nBb=1\r\n"));
    }
};

TESSALOOM_TEST_MAIN(TestProfileFile, QCoreApplication)
#include "tst_profile_file.moc"
