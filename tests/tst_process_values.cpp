/*
 * Checks the process-wide values that InitProcessValues derives from the program path and the
 * environment, the RemoveChars helper, and the default error message shown through a user port.
 * Tests that change the values call InitProcessValues themselves, and cleanup resets them
 * afterwards. TRecordingPort stands in for the user, so the error test can read back what would
 * have been shown.
 */
#include "base/port/MessageFlags.h"
#include "base/port/UserPort.h"
#include "base/process/DefaultErrorDisplay.h"
#include "base/process/ProcessValues.h"
#include "base/text/RemoveChars.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>

namespace {
// Keeps the arguments of the last MsgBox call and answers Ok; every other prompt answers with a
// refusal or a cancel. flags stays -1 until MsgBox is called.
class TRecordingPort : public TUserPort {
public:
    QString text, caption;
    int flags = -1;
    int MsgBox(const QString& t, const QString& c, int f, TAsk = TAsk::Nothing) override {
        text = t;
        caption = c;
        flags = f;
        return MsgAnswer::Ok;
    }
    bool ChooseFile(QString&, const QString&, const QString&, const QString&,
                    const QString&) override {
        return false;
    }
    std::unique_ptr<TProgressWindow> OpenProgress(const QString&, const QString&) override {
        return nullptr;
    }
    int ConfirmDelete(const QString&) override { return MsgAnswer::No; }
    int ConfirmReplace(const QString&, bool) override { return MsgAnswer::Cancel; }
    void ProcessMessages() override {}
};
} // namespace

class TestProcessValues : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls cleanup after every test function; InitProcessValues with no path takes the
    // running program's path again, undoing the paths and TMPDIR injected below.
    void cleanup() { InitProcessValues(); }

    void valuesOfAProgramPath_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("languageFile");
        QTest::addColumn<QString>("title");
        // The directory keeps its trailing slash, and the language file is that directory plus the
        // name without its last extension plus .ini, so TESSALOOM.EXE gives TESSALOOM.ini. In the
        // title only the first letter is upper case, and the dot in v1.2 is not taken as an
        // extension.
        QTest::newRow("plain") << "/usr/bin/tessaloom"
                               << "/usr/bin/"
                               << "/usr/bin/tessaloom.ini"
                               << "Tessaloom";
        QTest::newRow("extension") << "/opt/t/TESSALOOM.EXE"
                                   << "/opt/t/"
                                   << "/opt/t/TESSALOOM.ini"
                                   << "Tessaloom";
        QTest::newRow("dotted folder") << "/opt/v1.2/tool"
                                       << "/opt/v1.2/"
                                       << "/opt/v1.2/tool.ini"
                                       << "Tool";
    }
    void valuesOfAProgramPath() {
        QFETCH(QString, program);
        QFETCH(QString, dir);
        QFETCH(QString, languageFile);
        QFETCH(QString, title);
        InitProcessValues(program);
        QCOMPARE(ProgramFile(), program);
        QCOMPARE(ProgramDir(), dir);
        QCOMPARE(LanguageFile(), languageFile);
        QCOMPARE(ApplicationTitle(), title);
    }

    void tempDirIsCanonicalWithSlash() {
        // NewFolder returns a path ending in a slash, so chopped(1) drops the slash to make the
        // link target, while the expected TempDir keeps it.
        const QString real = TestEnvironment().NewFolder(QStringLiteral("realtmp"));
        const QString link = TestEnvironment().Root() + QStringLiteral("/tmplink");
        QVERIFY(QFile::link(real.chopped(1), link));
        const QByteArray saved = qgetenv("TMPDIR");
        // TMPDIR is read during InitProcessValues and restored right after, so TempDir must
        // already hold the resolved real folder, not the link.
        qputenv("TMPDIR", link.toUtf8());
        InitProcessValues();
        qputenv("TMPDIR", saved);
        QCOMPARE(TempDir(), real);
        QVERIFY(ProgramFile().endsWith(QStringLiteral("/tst_process_values")));
    }

    void removeChars() {
        // Every occurrence of any character in the second argument is removed, so &: strips both
        // the ampersand and the colon.
        QCOMPARE(RemoveChars("C&ompare checksum", "&"), QStringLiteral("Compare checksum"));
        QCOMPARE(RemoveChars("Cache size in kb:", "&:"), QStringLiteral("Cache size in kb"));
        QCOMPARE(RemoveChars("report.final.doc", "."), QStringLiteral("reportfinaldoc"));
        QCOMPARE(RemoveChars("plain", "&"), QStringLiteral("plain"));
    }

    void defaultErrorDisplay_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("shown");
        // A dot is added only when the last character sorts above '.', so letters and digits get
        // one, '!', '-' and '.' end the text as given, and an empty message stays empty.
        QTest::newRow("letter") << "Disk full"
                                << "Disk full.";
        QTest::newRow("exclamation") << "Canceled by user!"
                                     << "Canceled by user!";
        QTest::newRow("dot") << "Done."
                             << "Done.";
        QTest::newRow("digit") << "Error 5"
                               << "Error 5.";
        QTest::newRow("hyphen below dot") << "x-"
                                          << "x-";
        QTest::newRow("empty") << ""
                               << "";
    }
    void defaultErrorDisplay() {
        QFETCH(QString, error);
        QFETCH(QString, shown);
        TRecordingPort port;
        ShowDefaultError(port, error);
        QCOMPARE(port.text, shown);
        QCOMPARE(port.caption, ApplicationTitle());
        QCOMPARE(port.flags, MsgFlags::ErrorOk);
    }
};

TESSALOOM_TEST_MAIN(TestProcessValues, QCoreApplication)
#include "tst_process_values.moc"
