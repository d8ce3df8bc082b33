// tessaloom-cli in pipelines: a split of standard input and a join to standard output, run as
// the real program with real pipes on both ends.

#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToolRun.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <functional>

namespace {
constexpr int kTimeoutMs = 60000;
// Every wait in this file (start, finish and polling) is bounded by this one minute, so a hung
// child fails its own test instead of stalling the whole run.
const QString kCli = QStringLiteral(TESSALOOM_CLI);

// Result of one child run. When the child never starts, exitCode stays -1 and out stays empty, and
// problem holds the text that Describe prints in place of "ended".
struct TPipeRun {
    int exitCode = -1;
    QByteArray out; // standard output's bytes as they came
    // Standard error decoded as UTF-8, so tests can search its messages with QString::contains.
    QString err;
    QString problem; // set when the program did not start, crashed or hung
};

// Waits for a started `process` and collects what it did.
TPipeRun Finish(QProcess& process) {
    // Only converts WaitForChild's result: the fields are copied across and err is decoded, with
    // no waiting logic of its own here.
    const TChildEnd end = WaitForChild(process, kTimeoutMs);
    return TPipeRun{end.exitCode, end.out, QString::fromUtf8(end.err), end.problem};
}

// Runs `program` with `input` written into its standard input, a pipe that is closed after it.
TPipeRun RunPiped(const QString& program, const QStringList& arguments, const QByteArray& input,
                  const QString& workingDir = QString()) {
    QProcess process;
    // An empty working directory keeps the test's own. usageErrors passes a folder so that a
    // relative argument such as "s.bin" resolves inside it.
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(program, arguments);
    // A failed start returns at once with problem set, so VERIFY_EXIT reports "did not start"
    // without writing or waiting.
    if (!process.waitForStarted(kTimeoutMs))
        return TPipeRun{-1, {}, {}, QStringLiteral("did not start")};
    process.write(input);
    // Closing the write side is what gives the child end of file once the written bytes are read.
    // A split of "-" needs that to finish, and an empty input means end of file straight away.
    process.closeWriteChannel();
    return Finish(process);
}

TPipeRun RunCli(const QStringList& arguments, const QByteArray& input = QByteArray(),
                const QString& workingDir = QString()) {
    return RunPiped(kCli, arguments, input, workingDir);
}

// Runs a shell pipeline; "$0" is tessaloom-cli, "$1" and on are `arguments`.
TPipeRun RunPipeline(const QString& script, const QStringList& arguments) {
    // With sh -c, the first word after the script becomes $0 and the rest become $1 and on, which
    // is why kCli is placed there. Standard input is empty because each pipeline supplies its own
    // input.
    return RunPiped(QStringLiteral("/bin/sh"),
                    QStringList{QStringLiteral("-c"), script, kCli} + arguments, QByteArray());
}

QString Describe(const TPipeRun& run, int expectedExit) {
    // Failure text for VERIFY_EXIT: the problem or "ended", the exit code got and the one
    // expected, then all of standard error.
    return QStringLiteral("%1 with exit %2, expected %3\nstderr: %4")
        .arg(run.problem.isEmpty() ? QStringLiteral("ended") : run.problem)
        .arg(run.exitCode)
        .arg(expectedExit)
        .arg(run.err);
}

// Every file below `dir` with its size, temporary files included.
QStringList Listing(const QString& dir) {
    QStringList entries;
    // Hidden and System are included and subfolders are walked, so dot-files and anything else a
    // run leaves behind show up in the comparison.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Each entry is the path relative to dir, a space, then the size in bytes, e.g. "sub/x
        // 42". Callers take the name as the text before the first space.
        entries << QDir(dir).relativeFilePath(it.filePath()) +
                       QStringLiteral(" %1").arg(it.fileInfo().size());
    }
    // Sorting makes two folders compare equal whatever order the iterator visits them in.
    entries.sort();
    return entries;
}

QString PieceName(const QString& base, int number) {
    // The number is padded on the right with underscores to three characters: 2 gives "base.2__",
    // 999 gives "base.999".
    return base + QLatin1Char('.') + QString::number(number).leftJustified(3, QLatin1Char('_'));
}

// Rechecks the condition every half millisecond while the process runs, for at most kTimeoutMs.
bool PollWhileRunning(const QProcess& process, const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && process.state() == QProcess::Running && clock.elapsed() < kTimeoutMs)
        QThread::usleep(500);
    // The condition is tested once more here, so a process that met it and then exited still
    // counts as success.
    return condition();
}
} // namespace

// Asserts the exit status of a run (an expression, evaluated once) and shows its messages when
// it differs.
#define VERIFY_EXIT(runExpression, expected)                                                       \
    do {                                                                                           \
        const TPipeRun checked = (runExpression);                                                  \
        QVERIFY2(checked.problem.isEmpty() && checked.exitCode == (expected),                      \
                 qPrintable(Describe(checked, (expected))));                                       \
    } while (false)

class TestCliPipes : public QObject {
    Q_OBJECT

private slots:
    // Written before any test runs, so every child reads the same Language setting from the XDG
    // configuration folder.
    void initTestCase() {
        // English whatever the machine's keyboard layout says.
        WriteTestFile(qEnvironmentVariable("XDG_CONFIG_HOME") +
                          QStringLiteral("/Tessaloom/Tessaloom.conf"),
                      "[General]\nLanguage=200\n");
    }

    // No temporary file of a route outlives its run.
    void cleanup() {
        // Runs after every test function and every data row, so any file matching Qvx* left in
        // TMPDIR fails the row that left it.
        QCOMPARE(QDir(qEnvironmentVariable("TMPDIR"))
                     .entryList({QStringLiteral("Qvx*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // A split of standard input makes the very set a split of the same bytes as a file makes,
    // and a join to standard output gives back those bytes and nothing else.
    void pipeRoundTrip_data() {
        // 2 routes × 3 hash choices × 4 sizes give 24 rows. With 1000-byte pieces the sizes cover
        // empty input, a single byte, an exact multiple and one byte over.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QStringList>("options");
        for (const char* route : {"--direct", "--via-temp"})
            for (const char* hashes : {"", "--checksum", "--hashes -c"})
                for (const qint64 size : {0, 1, 3000, 3001})
                    QTest::addRow("%lld bytes %s %s", size, route, hashes)
                        << size
                        << QStringList{route} + QString::fromLatin1(hashes).split(
                                                    QLatin1Char(' '), Qt::SkipEmptyParts);
    }

    void pipeRoundTrip() {
        QFETCH(qint64, size);
        QFETCH(QStringList, options);
        // The seed comes from the size, so each row gets its own fixed bytes and a failure can be
        // repeated.
        const QByteArray content = RandomBytes(size, quint32(size) + 7);
        const QString sourceDir = TestEnvironment().NewFolder(QStringLiteral("source"));
        WriteTestFile(sourceDir + QStringLiteral("movie.avi"), content);
        const QStringList sized =
            QStringList{QStringLiteral("split"), QStringLiteral("--size"), QStringLiteral("1000")} +
            options;
        const QString fromFile = TestEnvironment().NewFolder(QStringLiteral("file"));
        // The reference set is made from a file on disk, with the same options as the piped split.
        VERIFY_EXIT(RunCli(sized + QStringList{sourceDir + QStringLiteral("movie.avi"), fromFile}),
                    0);

        const QString fromPipe = TestEnvironment().NewFolder(QStringLiteral("pipe"));
        // "-" makes the program read standard input. --name supplies the name a file path would
        // have given, so both sets should carry the same names.
        const TPipeRun split =
            RunCli(sized + QStringList{QStringLiteral("-"), fromPipe, QStringLiteral("--name"),
                                       QStringLiteral("movie.avi")},
                   content);
        VERIFY_EXIT(split, 0);
        // Standard output holds only the summary: standard input was the file.
        QVERIFY2(split.out.startsWith("Split movie.avi into ") && split.out.count('\n') == 1,
                 split.out.constData());
        // The file names and sizes must match first; the loop below then compares each file's
        // bytes.
        QCOMPARE(Listing(fromPipe), Listing(fromFile));
        for (const QString& entry : Listing(fromFile)) {
            const QString name = entry.section(QLatin1Char(' '), 0, 0);
            QVERIFY2(ReadTestFile(fromPipe + name) == ReadTestFile(fromFile + name),
                     qPrintable(name));
        }
        // The hash list's digests were read back from the pieces, not from the spent stream.
        if (options.contains(QStringLiteral("--hashes"))) {
            // With no piece, the list holds only the whole file's line, which sha256sum skips.
            if (size > 0) {
                // sha256sum -c is run inside fromPipe, so each listed piece is checked against the
                // file actually written there.
                const TToolRun check =
                    RunTool(QStringLiteral("sha256sum"),
                            {QStringLiteral("-c"), QStringLiteral("movieavi.sha256")},
                            QProcessEnvironment::systemEnvironment(), fromPipe);
                QVERIFY2(check.Succeeded(), qPrintable(check.output + check.errors));
            }
            const QByteArray whole =
                QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
            // The whole stream's digest must be in the list even for 0 bytes, where it is the only
            // line.
            QVERIFY(ReadTestFile(fromPipe + QStringLiteral("movieavi.sha256")).contains(whole));
        }

        const TPipeRun join =
            RunCli({QStringLiteral("join"), fromPipe + QStringLiteral("movieavi.qvx"),
                    QStringLiteral("-")});
        VERIFY_EXIT(join, 0);
        // An exact match, so no summary or progress text may be mixed into standard output.
        QVERIFY(join.out == content);
        QVERIFY2(join.err.contains(QStringLiteral("Join: Executed.\n")), qPrintable(join.err));
        // Joining to standard output must neither add nor remove any file in the set.
        QCOMPARE(Listing(fromPipe), Listing(fromFile));
    }

    // tar reads the joined archive from the pipe; an archive split from a pipe, with its hash
    // list and script, comes out the same way.
    void tarThroughPipes() {
        if (!HaveTool(QStringLiteral("tar")))
            QSKIP("tar is not installed");
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("tar"));
        // 70000 and 123457 random bytes make a tar stream of several 20K pieces. QMap keeps its
        // keys sorted, so both loops visit the files in the same order.
        const QMap<QString, QByteArray> files = {{"tree/a.bin", RandomBytes(70000, 1)},
                                                 {"tree/sub/b.txt", "small\n"},
                                                 {"tree/sub/c.bin", RandomBytes(123457, 2)}};
        for (auto it = files.begin(); it != files.end(); ++it)
            WriteTestFile(dir + it.key(), it.value());
        const QString set = dir + QStringLiteral("set/");
        // "$1" is the source folder and "$2" the set folder. tar writes the archive to its
        // standard output, and the program splits that as "-".
        const TPipeRun split =
            RunPipeline(QStringLiteral("tar -cf - -C \"$1\" tree | \"$0\" split --size 20K "
                                       "--checksum --hashes --script - \"$2\" --name tree.tar"),
                        {dir, set});
        VERIFY_EXIT(split, 0);
        const TToolRun check = RunTool(QStringLiteral("sha256sum"),
                                       {QStringLiteral("-c"), QStringLiteral("treetar.sha256")},
                                       QProcessEnvironment::systemEnvironment(), set);
        QVERIFY2(check.Succeeded(), qPrintable(check.output + check.errors));
        // --script must produce treetar.sh with execute permission.
        QVERIFY(QFileInfo(set + QStringLiteral("treetar.sh")).isExecutable());

        const QString out = dir + QStringLiteral("out/");
        QVERIFY(QDir().mkpath(out));
        // The pipeline's own status is tar's, so the join's exit status is saved in a file inside
        // out for the check below.
        const TPipeRun join = RunPipeline(
            QStringLiteral(
                "{ \"$0\" join \"$1\" -; echo $? >\"$2status\"; } | tar -xf - -C \"$2\""),
            {set + QStringLiteral("treetar.qvx"), out});
        VERIFY_EXIT(join, 0);
        // The status file lands in out, next to the extracted tree, and reads "0" when the join
        // succeeded.
        QCOMPARE(ReadTestFile(out + QStringLiteral("status")), QByteArray("0\n"));
        for (auto it = files.begin(); it != files.end(); ++it)
            QVERIFY2(ReadTestFile(out + it.key()) == it.value(), qPrintable(it.key()));
    }

    // 999 pieces of a stream are a set; a 1000th is refused and the pieces written go again.
    void pieceLimit_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("exitCode");
        // With 1-byte pieces, 999 bytes need exactly 999 pieces and 1000 bytes would need a
        // 1000th.
        QTest::newRow("999 bytes in pieces of 1") << 999 << 0;
        QTest::newRow("1000 bytes in pieces of 1") << 1000 << 1;
    }

    void pieceLimit() {
        QFETCH(int, bytes);
        QFETCH(int, exitCode);
        const QByteArray content = RandomBytes(bytes, 3);
        const QString set = TestEnvironment().NewFolder(QStringLiteral("limit"));
        const TPipeRun split =
            RunCli({QStringLiteral("split"), QStringLiteral("--size"), QStringLiteral("1"),
                    QStringLiteral("--direct"), QStringLiteral("-"), set, QStringLiteral("--name"),
                    QStringLiteral("k.bin")},
                   content);
        VERIFY_EXIT(split, exitCode);
        if (exitCode == 0) {
            // The 999 pieces plus kbin.qvx make 1000 files.
            QCOMPARE(Listing(set).size(), 1000);
            // Piece 999 holds the last input byte, which shows that pieces are numbered from 1.
            QCOMPARE(ReadTestFile(set + PieceName(QStringLiteral("kbin"), 999)), content.right(1));
            // The description file's exact bytes, CRLF line ends included, are fixed here.
            QCOMPARE(ReadTestFile(set + QStringLiteral("kbin.qvx")),
                     QByteArray("kbin\r\nk.bin\r\n999\r\n0\r\n95\r\n"));
        } else {
            QVERIFY2(split.err.contains(QStringLiteral("Max. 999 split-files possible!")),
                     qPrintable(split.err));
            // After the refusal the folder is empty: every piece already written was removed.
            QCOMPARE(Listing(set), QStringList());
        }
    }

    // Ctrl-C while the writer stalls, or as the writer ends because of it, leaves no set.
    void interruptLeavesNothing_data() {
        QTest::addColumn<bool>("writerEnds");
        QTest::newRow("writer stalls") << false;
        QTest::newRow("writer ends with the interrupt") << true;
    }

    void interruptLeavesNothing() {
        QFETCH(bool, writerEnds);
        const QString set = TestEnvironment().NewFolder(QStringLiteral("interrupted"));
        QProcess process;
        process.start(kCli, {QStringLiteral("split"), QStringLiteral("--size"),
                             QStringLiteral("1000"), QStringLiteral("--checksum"),
                             QStringLiteral("--direct"), QStringLiteral("-"), set,
                             QStringLiteral("--name"), QStringLiteral("s.bin")});
        QVERIFY(process.waitForStarted(kTimeoutMs));
        // 2500 bytes in 1000-byte pieces is two full pieces and 500 bytes more. Standard input
        // stays open, so the program keeps waiting for more input.
        process.write(RandomBytes(2500, 5));
        QVERIFY(process.waitForBytesWritten(kTimeoutMs));
        // Piece 2 existing shows the split is part-way through the stream before the interrupt is
        // sent.
        QVERIFY(PollWhileRunning(process, [&] {
            return QFileInfo(set + PieceName(QStringLiteral("sbin"), 2)).exists();
        }));
        ::kill(pid_t(process.processId()), SIGINT);
        if (writerEnds)
            process.closeWriteChannel();
        const TPipeRun run = Finish(process);
        // 130 is 128 plus SIGINT's number, 2.
        VERIFY_EXIT(run, 130);
        QVERIFY2(run.err.contains(QStringLiteral("Canceled by user!")), qPrintable(run.err));
        QCOMPARE(Listing(set), QStringList());
    }

    // The bytes are out before the checksum can be compared: all of them go, then the verdict.
    // A missing piece, which nobody can be asked for here, stops the join before the first.
    void damagedSetOnStdout_data() {
        QTest::addColumn<bool>("removePiece");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Exit 3 marks a bad checksum, and exit 1 marks a piece that could not be opened.
        QTest::newRow("a byte changed") << false << 3 << QStringLiteral("Invalid checksum!");
        QTest::newRow("a piece missing") << true << 1 << QStringLiteral("Cannot open file");
    }

    void damagedSetOnStdout() {
        QFETCH(bool, removePiece);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("damaged"));
        QByteArray content = RandomBytes(3500, 6);
        WriteTestFile(dir + QStringLiteral("c.bin"), content);
        VERIFY_EXIT(
            RunCli({QStringLiteral("split"), QStringLiteral("--size"), QStringLiteral("1000"),
                    QStringLiteral("--checksum"), dir + QStringLiteral("c.bin")}),
            0);
        // Pieces are numbered from 1 and hold 1000 bytes each, so piece 3 covers bytes 2000 to
        // 2999, and its byte 10 is byte 2010 of content.
        const QString piece = dir + PieceName(QStringLiteral("cbin"), 3);
        QByteArray bytes = ReadTestFile(piece);
        bytes[10] = char(bytes[10] ^ 1);
        // The same bit is flipped in content, so content equals the bytes the damaged set will
        // stream out.
        content[2010] = char(content[2010] ^ 1);
        if (removePiece)
            QVERIFY(QFile::remove(piece));
        else
            WriteTestFile(piece, bytes);

        const TPipeRun join =
            RunCli({QStringLiteral("join"), dir + QStringLiteral("cbin.qvx"), QStringLiteral("-")});
        VERIFY_EXIT(join, exitCode);
        // A changed byte still reaches standard output, with all the data, before the checksum
        // verdict. A missing piece stops the join before any byte is written.
        QVERIFY(join.out == (removePiece ? QByteArray() : content));
        QVERIFY2(join.err.contains(message), qPrintable(join.err));
        // A failed join must not report success, whichever failure stopped it.
        QVERIFY2(!join.err.contains(QStringLiteral("Executed.")), qPrintable(join.err));
    }

    // A reader that stops early (head) ends the join quietly with 128 + SIGPIPE, and lets go
    // of the set for the next join.
    void readerGoesAway() {
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("head"));
        // 2 MiB in 256K pieces is 8 pieces, far more than head reads, so the join is still writing
        // when head exits.
        const QByteArray content = RandomBytes(2 * 1024 * 1024, 8);
        WriteTestFile(dir + QStringLiteral("h.bin"), content);
        VERIFY_EXIT(RunCli({QStringLiteral("split"), QStringLiteral("--size"),
                            QStringLiteral("256K"), dir + QStringLiteral("h.bin")}),
                    0);
        const TPipeRun head =
            RunPipeline(QStringLiteral("{ \"$0\" join \"$1\" -; echo $? >\"$2\"; } | head -c 10"),
                        {dir + QStringLiteral("hbin.qvx"), dir + QStringLiteral("status")});
        VERIFY_EXIT(head, 0);
        QVERIFY(head.out == content.left(10));
        // 141 is 128 plus SIGPIPE's number, 13, as the shell reports it.
        QCOMPARE(ReadTestFile(dir + QStringLiteral("status")), QByteArray("141\n"));
        // Quietly: the pieces' progress, and not a word of the closed pipe.
        QVERIFY2(!head.err.contains(QStringLiteral("Error")) &&
                     !head.err.contains(QStringLiteral("pipe"), Qt::CaseInsensitive),
                 qPrintable(head.err));

        // A second join of the same set into a new folder must succeed, so the interrupted join
        // left nothing that blocks it.
        const QString again = TestEnvironment().NewFolder(QStringLiteral("again"));
        VERIFY_EXIT(RunCli({QStringLiteral("join"), dir + QStringLiteral("hbin.qvx"), again}), 0);
        QVERIFY(ReadTestFile(again + QStringLiteral("h.bin")) == content);
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("problem");
        // Every row expects exit 2 and a standard error that starts with "tessaloom-cli: "
        // followed by its problem text.
        auto row = [](const char* name, QStringList arguments, const char* problem) {
            QTest::newRow(name) << arguments << QString::fromLatin1(problem);
        };
        row("split of stdin without --name", {"split", "--size", "1K", "-"},
            "split - needs --name NAME");
        row("--name without a value", {"split", "--size", "1K", "-", "--name"},
            "--name needs the file name");
        row("--name for a file", {"split", "--size", "1K", "--name", "x", "s.bin"},
            "--name is only for a split of standard input (-)");
        row("--pieces of stdin", {"split", "--pieces", "3", "--name", "x", "-"},
            "--pieces needs the file's size");
        row("--to-a from stdin", {"split", "--size", "1K", "--to-a", "--name", "x", "-"},
            "--to-a asks for disks on the terminal");
        row("name with a folder", {"split", "--size", "1K", "--name", "a/b", "-"},
            "--name: The name \"a/b\" holds a folder separator");
        // The tab shows as \x09 in the message.
        row("name with a tab", {"split", "--size", "1K", "--name", "a\tb", "-"},
            "--name: The name \"a\\x09b\" holds a control character");
        row("empty name", {"split", "--size", "1K", "--name", "", "-"},
            "--name: The name \"\" is not a file name");
        row("name of dots", {"split", "--size", "1K", "--name", "..", "-"},
            "--name: The name \"..\" is not a file name");
    }

    void usageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, problem);
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("usage"));
        WriteTestFile(dir + QStringLiteral("s.bin"), RandomBytes(5000, 4));
        // "data" is sent as standard input, and dir is the working directory, so the relative
        // "s.bin" names the file written above.
        const TPipeRun run = RunCli(arguments, "data", dir);
        VERIFY_EXIT(run, 2);
        QVERIFY2(run.err.startsWith(QStringLiteral("tessaloom-cli: ") + problem),
                 qPrintable(run.err));
        QCOMPARE(run.out, QByteArray());
        // A usage error creates, changes and deletes nothing: only the original 5000-byte file
        // remains.
        QCOMPARE(Listing(dir), QStringList{QStringLiteral("s.bin 5000")});
    }

    // Binary bytes are not read from or written to a terminal, nor a stream the caller closed
    // (whose number the next file opened would take).
    void unfitStreamsRefused_data() {
        QTest::addColumn<QString>("pipeline"); // "$0" the program, "$1" a set, "$2" a new folder
        QTest::addColumn<QString>("problem");
        // script gives the program a terminal on every end and returns its exit status.
        QTest::newRow("join to a terminal")
            << QStringLiteral("exec script -qec \"'$0' join '$1' -\" /dev/null")
            << QStringLiteral("which is a terminal");
        QTest::newRow("split from a terminal")
            << QStringLiteral("exec script -qec \"'$0' split --size 1K - '$2' --name x\" /dev/null")
            << QStringLiteral("which is a terminal");
        // ">&-" closes descriptor 1 and "<&-" closes descriptor 0 before the program is exec'd.
        QTest::newRow("join to a closed stdout")
            << QStringLiteral("exec \"$0\" join \"$1\" - >&-") << QStringLiteral("which is closed");
        QTest::newRow("split from a closed stdin")
            << QStringLiteral("exec \"$0\" split --size 1K - \"$2\" --name x <&-")
            << QStringLiteral("which is closed");
    }

    void unfitStreamsRefused() {
        QFETCH(QString, pipeline);
        QFETCH(QString, problem);
        // Only the rows that use script need it; the closed-stream rows run anywhere.
        if (pipeline.contains(QLatin1String("script")) && !HaveTool(QStringLiteral("script")))
            QSKIP("script (util-linux) is not installed");
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("unfit"));
        WriteTestFile(dir + QStringLiteral("t.bin"), RandomBytes(3000, 9));
        VERIFY_EXIT(RunCli({QStringLiteral("split"), QStringLiteral("--size"),
                            QStringLiteral("1000"), dir + QStringLiteral("t.bin")}),
                    0);
        const QStringList before = Listing(dir);
        const TPipeRun run =
            RunPipeline(pipeline, {dir + QStringLiteral("tbin.qvx"), dir + QStringLiteral("new/")});
        VERIFY_EXIT(run, 2);
        // Under script the program's terminal output comes back on the pipeline's standard output,
        // so the message is looked for in both streams.
        QVERIFY2(QString::fromUtf8(run.out).contains(problem) || run.err.contains(problem),
                 qPrintable(run.out + run.err));
        // The folder must be unchanged: no new folder and no partial or deleted piece.
        QCOMPARE(Listing(dir), before);
    }
};

TESSALOOM_TEST_MAIN(TestCliPipes, QCoreApplication)
#include "tst_cli_pipes.moc"
