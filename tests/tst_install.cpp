/*
 * Every slot works on one installed tree that initTestCase builds and keeps in tree_, turning
 * install-relative paths into real ones through tree_->Path. VerifyFilesFoundFrom changes the
 * process's idea of where it runs, and cleanup undoes that after each slot. movedTreeFindsItsFiles
 * renames the whole prefix away and back, so the slots after it depend on that rename back.
 * CompletionFolder builds its sample folder once, on first use, and every shell row then runs
 * inside it.
 */
#include "app/HelpTopics.h"
#include "base/process/ProcessValues.h"
#include "services/ProgramIcon.h"
#include "tests/support/InstalledTree.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToolRun.h"
#include "update/BuildInfo.h"
#include "update/FileVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

// `cmake --install` under a prefix of the test's own: what lands where, whether the installed
// programs run and find their help and artwork (also once the tree is moved), whether the
// manual pages format cleanly, and whether the shells complete tessaloom-cli from the
// installed completion files.

namespace {
// Install folders relative to the prefix, each ending in a slash so that file names can be
// appended directly and section('/', 0, 0) yields their top folder.
const QString kBinDir = QStringLiteral(TESSALOOM_INSTALL_BINDIR "/");
const QString kDataDir = QStringLiteral(TESSALOOM_INSTALL_DATADIR "/");
const QString kManDir = QStringLiteral(TESSALOOM_INSTALL_MANDIR "/");

// The project's version as the version note holds it: four numbers.
QString NoteVersion() {
    QString version = QStringLiteral(TESSALOOM_VERSION);
    while (version.count(QLatin1Char('.')) < 3)
        version += QStringLiteral(".0");
    return version;
}

// A folder like a user's downloads: descriptors in both letter cases, a plain numbered set
// with its .crc file, another file, a folder.
QString CompletionFolder() {
    // The static lambda runs once, on the first call, so every completion row shares the same
    // folder and files.
    static const QString folder = [] {
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("completion"));
        // These names match the completion rows: a.qvx, B.QVX, set.001 and set.crc must be offered
        // to join, while set.002 and other.txt must not. The content "x" keeps each file
        // non-empty.
        for (const char* name : {"a.qvx", "B.QVX", "set.001", "set.002", "set.crc", "other.txt"})
            WriteTestFile(dir + QString::fromLatin1(name), "x");
        QDir().mkpath(dir + QStringLiteral("folder"));
        return dir;
    }();
    return folder;
}
} // namespace

class TestInstall : public QObject {
    Q_OBJECT
    std::unique_ptr<TInstalledTree> tree_;

    // Where each shell's completion file was installed; any shell other than bash or zsh gets the
    // fish path.
    QString CompletionFile(const QString& shell) const {
        if (shell == QLatin1String("bash"))
            return tree_->Path(kDataDir +
                               QStringLiteral("bash-completion/completions/tessaloom-cli"));
        if (shell == QLatin1String("zsh"))
            return tree_->Path(QStringLiteral(TESSALOOM_ZSH_COMPLETION_DIR "/_tessaloom-cli"));
        return tree_->Path(kDataDir +
                           QStringLiteral("fish/vendor_completions.d/tessaloom-cli.fish"));
    }

    // Help page and icon as the program finds them when it runs as `program`.
    void VerifyFilesFoundFrom(const QString& program, const QString& helpDir, const QString& icon) {
        // From here on, help and icon lookups resolve as if the process had been started as
        // `program`; cleanup resets this after the slot.
        InitProcessValues(program);
        // The same eight contexts whose pages layout_data expects under tessaloom/help.
        for (int context : {100, 130, 200, 230, 400, 430, 500, 530})
            QCOMPARE(HelpPagePath(context), helpDir + QStringLiteral("%1.html").arg(context));
        QCOMPARE(ProgramIconPath(), icon);
    }

private slots:
    void initTestCase() {
        // The prefix ends in a folder name with a space, so every installed path and every tool
        // run below must cope with it.
        tree_ = std::make_unique<TInstalledTree>(
            TestEnvironment().NewFolder(QStringLiteral("install root")) +
            QStringLiteral("opt/Tessaloom 1"));
        // If the install fails, the whole test case stops and the install log is printed.
        QVERIFY2(tree_->Installed(), qPrintable(tree_->Log()));
        // Help and icon must come from the tree itself, never from a copy installed on this
        // machine.
        qputenv("XDG_DATA_DIRS", TestEnvironment().NewFolder(QStringLiteral("empty")).toUtf8());
    }
    // Runs after every slot, so a slot that called VerifyFilesFoundFrom leaves no changed process
    // values for the next one.
    void cleanup() { InitProcessValues(); }

    void layout_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("executable");
        // Each row is named by its path; only the two programs are marked executable.
        auto row = [](const QString& path, bool executable = false) {
            QTest::newRow(qPrintable(path)) << path << executable;
        };
        row(kBinDir + "tessaloom", true);
        row(kBinDir + "tessaloom-cli", true);
        row(kDataDir + "applications/Tessaloom.desktop");
        row(kDataDir + "mime/packages/tessaloom.xml");
        // TESSALOOM_COMPONENT_ID is a string literal, so it joins the text around it at compile
        // time.
        row(kDataDir + "metainfo/" TESSALOOM_COMPONENT_ID ".metainfo.xml");
        row(kDataDir + "icons/hicolor/scalable/apps/tessaloom.svg");
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
            row(kDataDir + QStringLiteral("icons/hicolor/%1x%1/apps/tessaloom.png").arg(size));
        for (const char* page : {"100.html", "130.html", "200.html", "230.html", "400.html",
                                 "430.html", "500.html", "530.html", "help.css"})
            row(kDataDir + "tessaloom/help/" + page);
        row(kManDir + "man1/tessaloom.1.gz");
        row(kManDir + "man1/tessaloom-cli.1.gz");
        row(kDataDir + "bash-completion/completions/tessaloom-cli");
        row(QStringLiteral(TESSALOOM_ZSH_COMPLETION_DIR "/_tessaloom-cli"));
        row(kDataDir + "fish/vendor_completions.d/tessaloom-cli.fish");
        row(kDataDir + "doc/tessaloom/copyright");
        row(kDataDir + "doc/tessaloom/changelog.gz");
        row(kDataDir + "doc/tessaloom/LICENSE");
    }
    void layout() {
        QFETCH(QString, path);
        QFETCH(bool, executable);
        const QFileInfo file(tree_->Path(path));
        QVERIFY2(file.isFile(), qPrintable(file.filePath()));
        QVERIFY(file.size() > 0);
        // Checked in both directions: a data file that is executable fails as well as a program
        // that is not.
        QCOMPARE(file.isExecutable(), executable);
    }

    // Nothing lands outside bin/ and the data and manual folders.
    void nothingElseInstalled() {
        // Hidden is included so that a stray dot-file at the top of the prefix also fails the
        // comparison.
        const QStringList top =
            QDir(tree_->Prefix()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // Folders can share a top: with bin/, share/ and share/man/ this gives bin, share, share,
        // which removeDuplicates turns into bin, share.
        QStringList expected = {kBinDir.section('/', 0, 0), kDataDir.section('/', 0, 0),
                                kManDir.section('/', 0, 0)};
        expected.removeDuplicates();
        expected.sort();
        QCOMPARE(top, expected);
    }

    // The installed programs run, and the window program keeps its version note.
    void programsRun() {
        // The output must match exactly, with no extra text.
        const TToolRun cli = RunTool(tree_->Path(kBinDir + "tessaloom-cli"), {"--version"});
        QVERIFY2(cli.Succeeded(), qPrintable(cli.errors));
        QCOMPARE(cli.output, QStringLiteral("tessaloom-cli " TESSALOOM_VERSION));
        for (const char* program : {"tessaloom", "tessaloom-cli"})
            QCOMPARE(VersionToText(ReadFileVersion(tree_->Path(kBinDir + program))), NoteVersion());
    }

    void programFindsItsFiles_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("installed") << "installed";
        QTest::newRow("build folder") << "build";
    }
    void programFindsItsFiles() {
        QFETCH(QString, where);
        // In the build folder, help/ and icons/ sit beside the program rather than under a data
        // folder.
        if (where == QLatin1String("build")) {
            const QString app = QStringLiteral(TESSALOOM_BUILD_DIR "/app/");
            VerifyFilesFoundFrom(app + "tessaloom", app + "help/", app + "icons/tessaloom.svg");
        } else {
            VerifyFilesFoundFrom(
                tree_->Path(kBinDir + "tessaloom"), tree_->Path(kDataDir + "tessaloom/help/"),
                tree_->Path(kDataDir + "icons/hicolor/scalable/apps/tessaloom.svg"));
        }
    }

    // An installed tree moved elsewhere as a whole still finds its files: nothing in it names
    // the prefix it was installed under.
    void movedTreeFindsItsFiles() {
        const QString moved =
            TestEnvironment().NewFolder(QStringLiteral("moved")) + QStringLiteral("elsewhere/");
        QVERIFY(QDir().mkpath(moved));
        // The rename moves the whole installed tree. A failed comparison inside
        // VerifyFilesFoundFrom only returns from that helper, so the rename back below still runs
        // and the later slots find the tree again.
        QVERIFY(QDir().rename(tree_->Prefix(), moved + "tree"));
        VerifyFilesFoundFrom(
            moved + "tree/" + kBinDir + "tessaloom", moved + "tree/" + kDataDir + "tessaloom/help/",
            moved + "tree/" + kDataDir + "icons/hicolor/scalable/apps/tessaloom.svg");
        QVERIFY(QDir().rename(moved + "tree", tree_->Prefix()));
    }

    // man-db formats the pages as lintian does; groff's warnings and whatis parsing problems
    // are errors here.
    void manPagesFormatCleanly_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("tessaloom") << "tessaloom";
        QTest::newRow("tessaloom-cli") << "tessaloom-cli";
    }
    void manPagesFormatCleanly() {
        QFETCH(QString, page);
        if (!HaveTool(QStringLiteral("man")) || !HaveTool(QStringLiteral("lexgrog")))
            QSKIP("man-db is not installed");
        const QString path = tree_->Path(kManDir + "man1/" + page + ".1.gz");
        // A fixed locale and a fixed width keep the formatting the same on every machine.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // An empty MANROFFSEQ stops man from adding preprocessors on its own, so only the page's
        // own markup is formatted.
        environment.insert(QStringLiteral("MANROFFSEQ"), QString());
        environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        const TToolRun man =
            RunTool(QStringLiteral("man"),
                    {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", path}, environment);
        // With --warnings, groff writes its warnings to the error output, so any text there fails
        // the page even when man succeeds.
        QVERIFY2(man.Succeeded() && man.errors.isEmpty(), qPrintable(man.errors));
        const TToolRun whatis = RunTool(QStringLiteral("lexgrog"), {path}, environment);
        QVERIFY2(whatis.Succeeded(), qPrintable(whatis.output + whatis.errors));
        // lexgrog prints the page's name line as "name - description" only when it can parse the
        // NAME section.
        QVERIFY2(whatis.output.contains(page + QStringLiteral(" - ")), qPrintable(whatis.output));
    }

    // Every command and option the program's own help names is in the manual page and is
    // completed in every shell.
    void manualAndCompletionsKnowEveryOption() {
        const TToolRun help = RunTool(tree_->Path(kBinDir + "tessaloom-cli"), {"--help"});
        QVERIFY(help.Succeeded());
        QStringList words;
        // Commands are the words that directly follow "tessaloom-cli " in the help text.
        for (const auto& match : QRegularExpression(QStringLiteral("tessaloom-cli ([a-z0-9]+)"))
                                     .globalMatch(help.output))
            words << match.captured(1);
        // captured(0) keeps the dashes, so options are stored as "--checksum" rather than
        // "checksum".
        for (const auto& match :
             QRegularExpression(QStringLiteral("--([a-z0-9-]+)")).globalMatch(help.output))
            words << match.captured(0);
        words.removeDuplicates();
        // Checks that both patterns found something, so an empty word list cannot pass the checks
        // below.
        QVERIFY(words.contains("split") && words.contains("--checksum"));
        if (HaveTool(QStringLiteral("man"))) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // A wide page makes it less likely that a long option name is broken across lines,
            // where a plain contains would miss it.
            environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("200"));
            const TToolRun manual =
                RunTool(QStringLiteral("man"),
                        {"-l", tree_->Path(kManDir + "man1/tessaloom-cli.1.gz")}, environment);
            for (const QString& word : words)
                QVERIFY2(manual.output.contains(word), qPrintable("manual page: " + word));
        }
        for (const QString& shell : QStringList{"bash", "zsh", "fish"}) {
            const QString text = QString::fromUtf8(ReadTestFile(CompletionFile(shell)));
            QVERIFY(!text.isEmpty());
            for (QString word : words) {
                // fish names a long option by "-l" and its name.
                if (shell == QLatin1String("fish") && word.startsWith(QLatin1String("--")))
                    word = QStringLiteral("-l ") + word.mid(2);
                QVERIFY2(text.contains(word), qPrintable(shell + QStringLiteral(": ") + word));
            }
        }
    }

    // A Tab pressed in a real interactive bash and zsh, and fish's own completion query.
    void completesInShells_data() {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("notShown");
        // Each row is named by its shell and case, for example "zsh: preset", so every case runs
        // once per shell.
        for (const char* shell : {"bash", "zsh", "fish"}) {
            auto row = [&](const char* name, const char* line, const QStringList& shown,
                           const QStringList& notShown) {
                QTest::addRow("%s: %s", shell, name) << shell << line << shown << notShown;
            };
            row("command", "tessaloom-cli sp", {"split"}, {"join"});
            row("set to join", "tessaloom-cli join ",
                {"a.qvx", "B.QVX", "set.001", "set.crc", "folder/"}, {"other.txt", "set.002"});
            row("set to verify, after an option", "tessaloom-cli verify --json ",
                {"a.qvx", "set.001", "folder/"}, {"other.txt", "set.002"});
            row("preset", "tessaloom-cli split --preset ",
                {"floppy35", "floppy525", "zip100", "cd650", "cd700"}, {"a.qvx"});
            row("destination folder", "tessaloom-cli join a.qvx ", {"folder/"},
                {"B.QVX", "other.txt"});
            row("file to split", "tessaloom-cli split --size 1M ", {"other.txt", "a.qvx"}, {});
            row("destination after bundled short options", "tessaloom-cli split -cs 1M a.qvx ",
                {"folder/"}, {"other.txt"});
            row("long option", "tessaloom-cli join --par", {"--parents"}, {"--pieces"});
        }
    }
    void completesInShells() {
        QFETCH(QString, shell);
        QFETCH(QString, line);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, notShown);
        if (!HaveTool(shell))
            QSKIP(qPrintable(shell + QStringLiteral(" is not installed")));
        TToolRun run;
        if (shell == QLatin1String("fish")) {
            // The completion file and the typed line are passed as fish arguments rather than
            // pasted into the script, so paths with spaces stay whole. The working folder is the
            // sample folder, so file names are completed from it.
            run = RunTool(shell,
                          {"--no-config", "-c", "source $argv[1]; complete -C $argv[2]",
                           CompletionFile(shell), line},
                          QProcessEnvironment::systemEnvironment(), CompletionFolder());
        } else {
            // bash needs the system bash-completion package, not just the installed file; without
            // it the row is skipped rather than failed.
            if (shell == QLatin1String("bash") &&
                !QFile::exists(QStringLiteral("/usr/share/bash-completion/bash_completion")))
                QSKIP("bash-completion is not installed");
            if (!HaveTool(QStringLiteral("python3")))
                QSKIP("python3 is not installed");
            // The helper script is given the shell, its completion file, the sample folder and the
            // line to complete.
            run =
                RunTool(QStringLiteral("python3"),
                        {QStringLiteral(TESSALOOM_SOURCE_DIR "/tests/support/complete_in_shell.py"),
                         shell, CompletionFile(shell), CompletionFolder(), line});
        }
        // A failed run prints both the output and the errors.
        QVERIFY2(run.Succeeded(), qPrintable(run.output + run.errors));
        // The typed lines hold none of these words, so they come from the completion.
        for (const QString& word : shown)
            QVERIFY2(run.output.contains(word), qPrintable(word + " in:\n" + run.output));
        for (const QString& word : notShown)
            QVERIFY2(!run.output.contains(word), qPrintable(word + " in:\n" + run.output));
    }
};

// The test only starts tools and reads files, so a console application is enough.
TESSALOOM_TEST_MAIN(TestInstall, QCoreApplication)
#include "tst_install.moc"
