/*
 * Checks the settings store that the program reads and writes through named values under
 * SettingsKey. The tests cover where the store's file lives, the defaults a missing file yields,
 * round trips of strings, flags and integers, how hand-edited values are parsed, and that writing
 * an unchanged value leaves the file untouched. initTestCase resolves the file path once, and init
 * deletes the file before every test, so each test starts from a profile with nothing stored.
 * Several tests write the file directly with WriteTestFile to imitate hand edits, then read it
 * back through the typed helpers or the raw RegRead functions.
 */
#include "base/process/ProcessValues.h"
#include "base/settings/Settings.h"
#include "base/settings/VXRegFile.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

class TestSettings : public QObject {
    Q_OBJECT
    QString file_;
private slots:
    // The path is resolved once and kept in file_; init then removes the file before each test, so
    // no test sees values another one wrote.
    void initTestCase() { file_ = RegKeyFile(SettingsKey); }
    void init() { QFile::remove(file_); }

    void storeLivesUnderXdgConfigHome() {
        // The path follows XDG_CONFIG_HOME as read at test time, with the program's name used for
        // both the folder and the file.
        QCOMPARE(file_, qEnvironmentVariable("XDG_CONFIG_HOME") +
                            QStringLiteral("/Tessaloom/Tessaloom.conf"));
    }

    void cleanProfileGivesEveryDefaultAndNoFile() {
        // With no file, every typed reader falls back to its own default, and the final check
        // shows that reading alone never creates the file.
        QVERIFY(!RegKeyExists(SettingsKey));
        QCOMPARE(ReadMediaSetting(), 0);
        for (const QString& flag :
             {SettingName::Batch, SettingName::NewDir, SettingName::ToA, SettingName::Check})
            QCOMPARE(ReadFlagSetting(flag), false);
        QCOMPARE(ReadStyleSetting(), 0);
        QCOMPARE(ReadBackColorSetting(), 15793151);
        QCOMPARE(ReadLanguageSetting(), 0);
        // The initial folder default is XDG_DESKTOP_DIR with a trailing slash added.
        QCOMPARE(ReadInitialDirSetting(),
                 qEnvironmentVariable("XDG_DESKTOP_DIR") + QLatin1Char('/'));
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(ReadUserSizeSetting(n), QStringLiteral("0"));
        QCOMPARE(ReadStandardDelimCharSetting(), QStringLiteral("_"));
        // The temp path defaults to TempDir(), and using the standard temp path defaults to true.
        QCOMPARE(ReadStandartTempPathSetting(), TempDir());
        QCOMPARE(ReadUseStandartTempPathSetting(), true);
        QCOMPARE(ReadBufferSizeSetting(), 100);
        QCOMPARE(DriveAPath(), QStringLiteral("/media/floppy/"));
        QVERIFY(!QFile::exists(file_));
    }

    void firstWriteCreatesTheStore() {
        // The first successful write creates the file; it is an INI file with a [General] group,
        // the same layout the hand-edit tests below write directly.
        QVERIFY(WriteIntegerSetting(SettingName::Style, 7));
        QVERIFY(QFile::exists(file_));
        QVERIFY(RegKeyExists(SettingsKey));
        QCOMPARE(ReadStyleSetting(), 7);
        QVERIFY(ReadTestFile(file_).contains("[General]"));
    }

    void roundTrips() {
        // The text mixes non-ASCII, double quotes, '=', ';', commas and a trailing backslash, so
        // an exact read-back shows that writing and reading agree on escaping.
        const QString text =
            QString::fromUtf8("/home/ünï/桌面, with \"quotes\" = and ; semicolons\\");
        QVERIFY(WriteStringSetting(SettingName::InitialDir, text));
        QCOMPARE(ReadInitialDirSetting(), text);
        QVERIFY(WriteStringSetting(SettingName::User1, QString()));
        QCOMPARE(ReadUserSizeSetting(1), QString()); // stored empty is not missing
        QVERIFY(WriteFlagSetting(SettingName::UseStandartTempPath, false));
        QCOMPARE(ReadUseStandartTempPathSetting(), false);
        // A negative integer must survive the round trip.
        QVERIFY(WriteIntegerSetting(SettingName::BackColor, -1));
        QCOMPARE(ReadBackColorSetting(), -1);
        QVERIFY(WriteStringSetting(SettingName::DriveA, QStringLiteral("/mnt/fd")));
        // DriveAPath appends a slash to the stored path, so '/mnt/fd' reads back as '/mnt/fd/'.
        QCOMPARE(DriveAPath(), QStringLiteral("/mnt/fd/"));
    }

    // Values edited by hand: flags are set only by 1, integers must fit 32 bits.
    void storedValuesReadAsTheRegistryWould_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("integer");
        QTest::newRow("1") << QByteArray("1") << true << 1;
        QTest::newRow("2 is clear") << QByteArray("2") << false << 2;
        QTest::newRow("0") << QByteArray("0") << false << 0;
        // 4294967295 is 2^32-1 written unsigned; read as a 32-bit integer it wraps to -1, and as a
        // flag it is clear, because only 1 sets a flag.
        QTest::newRow("unsigned dword") << QByteArray("4294967295") << false << -1;
        // 8589934592 is 2^33, which does not fit 32 bits, so it is unreadable like text or a list:
        // the flag takes the given default true and BufferSize its default 100.
        QTest::newRow("eight bytes") << QByteArray("8589934592") << true << 100;
        QTest::newRow("text") << QByteArray("abc") << true << 100;
        QTest::newRow("list") << QByteArray("1, 2") << true << 100;
    }
    void storedValuesReadAsTheRegistryWould() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, flag);
        QFETCH(int, integer);
        // The same stored text goes into a flag and two integers with different defaults and
        // ranges, so each row checks all three readers at once.
        WriteTestFile(file_, "[General]\nCheck=" + stored + "\nBufferSize=" + stored +
                                 "\nMedia=" + stored + "\n");
        // Hand edits of equal size within one clock tick would look unchanged to the reader.
        static int row = 0;
        QFile edited(file_);
        QVERIFY(edited.open(QIODevice::ReadWrite));
        // Each row sets the modification time to a different second in the past (-999, -998, ...),
        // so the reader sees every rewrite as a change.
        QVERIFY(edited.setFileTime(QDateTime::currentDateTime().addSecs(-1000 + ++row),
                                   QFileDevice::FileModificationTime));
        // A flag that cannot be read yields the default given (true here).
        QCOMPARE(RegReadBool(SettingsKey, SettingName::Check, true), flag);
        QCOMPARE(ReadBufferSizeSetting(), integer);
        // Media accepts only 0 to 12 and otherwise gives 0, so the row storing '4294967295' reads
        // -1 and then 0.
        QCOMPARE(ReadMediaSetting(), integer >= 0 && integer <= 12 ? integer : 0);
    }

    // A value edited by hand keeps its commas and spaces exactly.
    void handEditedTextWithCommas() {
        // The commas, and the space after one, stay inside a single value instead of splitting it.
        WriteTestFile(file_, "[General]\nDriveA=/media/fl,op, y\nUser1=1,2\n");
        QCOMPARE(DriveAPath(), QStringLiteral("/media/fl,op, y/"));
        QCOMPARE(ReadUserSizeSetting(1), QStringLiteral("1,2"));
        QVERIFY(WriteStringSetting(SettingName::InitialDir, QStringLiteral("/a,b/")));
        QCOMPARE(ReadInitialDirSetting(), QStringLiteral("/a,b/"));
    }

    // Writing what the store already holds leaves the file alone (a rewrite would drop the
    // hand-written comment); a changed value is written.
    void unchangedValuesAreNotRewritten_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("flag") << SettingName::Batch << QStringLiteral("1");
        QTest::newRow("text") << SettingName::InitialDir
                              << QString::fromUtf8("/home/ünï/x = \"y\" ; z\\");
    }
    void unchangedValuesAreNotRewritten() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QVERIFY(WriteStringSetting(name, value));
        QFile store(file_);
        // A comment appended after the first write serves as a marker: it survives only if the
        // second, identical write leaves the file alone.
        QVERIFY(store.open(QIODevice::Append));
        store.write("; kept\n");
        store.close();
        QVERIFY(WriteStringSetting(name, value));
        QVERIFY(ReadTestFile(file_).contains("; kept"));
        // Appending '0' makes the value differ, so the file is rewritten and the marker is gone.
        QVERIFY(WriteStringSetting(name, value + QStringLiteral("0")));
        QVERIFY(!ReadTestFile(file_).contains("; kept"));
        QCOMPARE(RegReadString(SettingsKey, name, QString()), value + QStringLiteral("0"));
    }

    void otherKeysAreRefused() {
        // Only the settings key is served: reading another key gives the default passed in (5),
        // and a write through a path containing '..' is refused.
        QCOMPARE(RegReadInteger(QStringLiteral("Hardware\\X"), "a", 5), 5);
        QVERIFY(!RegWriteInteger(QStringLiteral("Software\\..\\x"), "a", 5));
    }
};

TESSALOOM_TEST_MAIN(TestSettings, QCoreApplication)
#include "tst_settings.moc"
