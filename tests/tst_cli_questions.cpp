// tessaloom-cli on a terminal meets the files of an earlier set: one question, answered by the
// person at it, or none with --force.

#include "tests/support/TerminalRun.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>

namespace {
const QString kCli = QStringLiteral(TESSALOOM_CLI);

// Builds the failure text for the checks below from the run's exit code, its problem and its
// output, for example "exit 4 \n" followed by what the terminal showed.
QString Describe(const TTerminalRun& run) {
    return QStringLiteral("exit %1 %2\n%3").arg(run.exitCode).arg(run.problem, run.output);
}
} // namespace

class TestCliQuestions : public QObject {
    Q_OBJECT
private slots:
    // Gives sixteen rows: split and join, each by --direct and by --via-temp, each answered with
    // n, with y, with --force and with -f; the command column holds both words, such as "join
    // --via-temp".
    void earlierSetOnATerminal_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("prompts");
        QTest::addColumn<int>("exitCode");
        // Only the first letter is checked, so "s" marks split and "j" marks join.
        for (const char* command : {"split", "join"})
            for (const char* route : {"--direct", "--via-temp"}) {
                const QString name = QStringLiteral("%1 %2").arg(command, route);
                QTest::addRow("%s, n", qPrintable(name))
                    << name << "" << QByteArray("n\n") << 1 << 4;
                // A join's Yes is confirmed once more, as deleting the file.
                QTest::addRow("%s, y", qPrintable(name))
                    << name << "" << QByteArray("y\n") << (command[0] == 's' ? 1 : 2) << 0;
                QTest::addRow("%s, --force", qPrintable(name))
                    << name << "--force" << QByteArray() << 0 << 0;
                QTest::addRow("%s, -f", qPrintable(name)) << name << "-f" << QByteArray() << 0 << 0;
            }
    }
    // The question comes once; n keeps every file as it was (to its mtime) and ends with
    // exit 4, where it used to come back for ever; --force replaces without asking.
    void earlierSetOnATerminal() {
        QFETCH(QString, command);
        QFETCH(QString, option);
        QFETCH(QByteArray, answer);
        QFETCH(int, prompts);
        QFETCH(int, exitCode);
        // Takes the second word of the command, so "split --via-temp" gives "--via-temp".
        const QString route = command.section(QLatin1Char(' '), 1);
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("set"));
        const QString out = TestEnvironment().NewFolder(QStringLiteral("out"));
        const QString source = dir + QStringLiteral("big.bin");
        // Splitting 3500 bytes at 1000 gives four pieces of 1000, 1000, 1000 and 500 bytes, so the
        // second piece holds bytes 1000 to 1999.
        const QByteArray original = RandomBytes(3500, 1);
        WriteTestFile(source, original);
        // Makes the earlier set with a checksum and a hash list; nothing exists yet, so this run
        // must ask nothing.
        const TTerminalRun first = RunOnTerminal(
            kCli, {QStringLiteral("split"), QStringLiteral("--size"), QStringLiteral("1000"),
                   QStringLiteral("--checksum"), QStringLiteral("--hashes"), route, source});
        QVERIFY2(first.exitCode == 0 && first.prompts == 0, qPrintable(Describe(first)));

        QStringList arguments;
        QString watched;
        QByteArray replacement;
        // New bytes in the source make the repeated split's pieces differ from the earlier ones,
        // and the earlier pieces sit in the set folder.
        if (command.startsWith(QLatin1String("split"))) {
            replacement = RandomBytes(3500, 2);
            WriteTestFile(source, replacement);
            arguments = {QStringLiteral("split"),
                         QStringLiteral("--size"),
                         QStringLiteral("1000"),
                         QStringLiteral("--checksum"),
                         route,
                         source};
            watched = dir;
        } else {
            // An existing big.bin in the output folder is what the join meets; afterwards it must
            // hold the original bytes again.
            WriteTestFile(out + QStringLiteral("big.bin"), "an older file");
            arguments = {QStringLiteral("join"), route, dir + QStringLiteral("bigbin.qvx"), out};
            watched = out;
            replacement = original;
        }
        // The option goes in right after the command word, for example "split --force --size
        // 1000".
        if (!option.isEmpty())
            arguments.insert(1, option);
        // Taken before the run so that a cancel can be shown to leave every file as it was.
        const QStringList before = FolderSnapshot(watched);
        TTerminalInput input;
        input.answer = answer;
        const TTerminalRun run = RunOnTerminal(kCli, arguments, input);
        QVERIFY2(run.problem.isEmpty() && run.exitCode == exitCode && run.prompts == prompts,
                 qPrintable(Describe(run)));
        if (exitCode == 4) {
            QVERIFY2(run.output.endsWith(QStringLiteral("Tessaloom: Canceled by user!\n")),
                     qPrintable(run.output));
            QCOMPARE(FolderSnapshot(watched), before);
            return;
        }
        if (command.startsWith(QLatin1String("split"))) {
            // Equal to the new source's second thousand bytes only if the pieces were written
            // anew.
            QCOMPARE(ReadTestFile(dir + QStringLiteral("bigbin.2__")), replacement.mid(1000, 1000));
            // The hash list of the earlier set went with it: none describes the new pieces.
            QVERIFY(!QFile::exists(dir + QStringLiteral("bigbin.sha256")));
        } else {
            QCOMPARE(ReadTestFile(out + QStringLiteral("big.bin")), original);
        }
    }
};

TESSALOOM_TEST_MAIN(TestCliQuestions, QCoreApplication)
#include "tst_cli_questions.moc"
