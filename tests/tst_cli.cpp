// End-to-end tests of tessaloom-cli: the real program run as a child process on real files.
// Its stdin is a closed pipe, so every question takes the answer meant for scripts.

#include "i18n/Language.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TerminalRun.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {
// Bounds every wait in this file: the child's start, its whole run, and each polling loop. A
// program that hangs therefore fails one row after 60 seconds instead of stalling the suite.
constexpr int kTimeoutMs = 60000;

// The outcome of one child run as the tests read it. If the program never starts, only `program`
// and `problem` are filled in and `exitCode` stays at -1, so VERIFY_EXIT fails and prints the
// reason.
struct TCliRun {
    QString program;
    // Stays -1 until WaitForChild reports a real status, so a run that never started can never
    // pass for exit 0.
    int exitCode = -1;
    // Standard output and standard error, decoded as UTF-8. After SeparateProgress, `err` holds
    // only the message lines.
    QString out, err;
    QStringList progress; // the plain progress lines of standard error, kept out of `err`
    QString problem;      // set when the program did not start, crashed or hung
};

// A plain progress line as the program prints one per finished piece when standard error is
// no terminal: "Piece 2 of 4, 57 % (2000 B / 3.4 KiB)", in the current language.
bool IsProgressLine(const QString& line) {
    // Only the bracketed tail is fixed: done and total, each a whole number or one decimal, with a
    // binary unit. That lets progress lines in any language match, and the German test relies on
    // this. The line must start with a non-blank character, so a line redrawn with a leading
    // carriage return never matches and stays in `err`. The pattern is static, so it is compiled
    // only once.
    static const QRegularExpression shape(QStringLiteral(
        "^\\S.* \\(\\d+(\\.\\d)? (B|KiB|MiB|GiB|TiB) / \\d+(\\.\\d)? (B|KiB|MiB|GiB|TiB)\\)$"));
    return shape.match(line).hasMatch();
}

// Moves the progress lines of `run.err` into `run.progress`, so that a test of messages sees
// the messages alone.
void SeparateProgress(TCliRun& run) {
    // Text that ends in a line feed gives an empty last element. For example, "Piece 1 of 1, 100 %
    // (5 B / 5 B)\nSplit: Executed.\n" becomes the progress line, "Split: Executed." and "".
    const QStringList lines = run.err.split(QLatin1Char('\n'));
    // Normally this is empty, so `err` is rebuilt from the complete lines only. A last line
    // without a line feed is kept as it came.
    run.err = lines.last(); // what follows the last line feed
    // The loop walks backwards and prepends, so both lists keep the program's original order. In
    // the example above, i = 1 puts "Split: Executed.\n" into `err`, then i = 0 moves the piece
    // line into `progress`.
    for (qsizetype i = lines.size() - 2; i >= 0; --i) {
        if (IsProgressLine(lines[i]))
            run.progress.prepend(lines[i]);
        else
            run.err.prepend(lines[i] + QLatin1Char('\n'));
    }
}

// Runs `program` (tessaloom-cli, a shell, a stock tool) with its stdin a closed pipe.
TCliRun RunProgram(const QString& program, const QStringList& arguments,
                   const QString& workingDir = QString()) {
    TCliRun run;
    // Only the file name is kept, so Describe stays short even when the program has a long build
    // path.
    run.program = QFileInfo(program).fileName();
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // With an empty working folder, the child starts in the test's own current folder.
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start();
    // On failure, `problem` carries Qt's reason and `exitCode` stays -1. Output and progress stay
    // empty.
    if (!process.waitForStarted(kTimeoutMs)) {
        run.problem = QStringLiteral("did not start: ") + process.errorString();
        return run;
    }
    // Closing stdin makes the child read end of file at once. That is how every question here gets
    // its answer meant for scripts, and how a run can never wait for typed input.
    process.closeWriteChannel();
    // WaitForChild is bounded by the same 60 seconds. It supplies the exit status, both output
    // streams, and a problem text for a crash or a hang.
    const TChildEnd end = WaitForChild(process, kTimeoutMs);
    run.problem = end.problem;
    run.exitCode = end.exitCode;
    // Both streams are decoded as UTF-8, so names such as "Отчёт 報告.tar.gz" compare as the tests
    // write them.
    run.out = QString::fromUtf8(end.out);
    run.err = QString::fromUtf8(end.err);
    // Progress lines are split off before any test looks at `err`, so a message comparison never
    // depends on how many pieces were reported.
    SeparateProgress(run);
    return run;
}

// The program under test is the one whose path the TESSALOOM_CLI macro names. initTestCase checks
// that this path is executable before any row runs.
TCliRun RunCli(const QStringList& arguments, const QString& workingDir = QString()) {
    return RunProgram(QStringLiteral(TESSALOOM_CLI), arguments, workingDir);
}

// Starts the program in the background, its stdin closed as RunCli closes it.
bool StartCli(QProcess& process, const QStringList& arguments) {
    // Unlike RunProgram, nothing is collected or split here. The caller owns `process`, must wait
    // for it itself, and reads its standard error directly.
    process.start(QStringLiteral(TESSALOOM_CLI), arguments);
    // Returns false when the program did not start within the timeout, so callers can wrap the
    // call in QVERIFY.
    if (!process.waitForStarted(kTimeoutMs))
        return false;
    // Stdin is closed only after the start, with the same effect as in RunProgram: any question is
    // answered as for a script.
    process.closeWriteChannel();
    return true;
}

// Polls `condition` while `process` runs, for the test's time at most; returns its last answer.
bool PollWhileRunning(const QProcess& process, const std::function<bool()>& condition) {
    // The clock caps the loop at kTimeoutMs, so a condition that never comes true cannot hang the
    // test.
    QElapsedTimer clock;
    clock.start();
    // QThread::usleep takes microseconds, so the condition is checked roughly every 0.2 ms. The
    // loop ends as soon as the condition holds, the process leaves the Running state, or the 60
    // seconds are used up.
    while (!condition() && process.state() == QProcess::Running && clock.elapsed() < kTimeoutMs)
        QThread::usleep(200);
    // The condition is asked once more so the answer reflects the state after the loop. The
    // callers here still check it again after freezing or signalling the child.
    return condition();
}

// `typeAfter` is typed once the screen shows `typeWhen`.
TTerminalRun RunCliOnTerminal(const QStringList& arguments, const QString& workingDir,
                              const QByteArray& typeWhen = {}, const QByteArray& typeAfter = {}) {
    // Collects what the terminal helper needs: the working folder, and the bytes to type once the
    // screen shows `typeWhen`. With both left empty, nothing is typed.
    TTerminalInput input;
    input.workingDir = workingDir;
    input.typeWhen = typeWhen;
    input.typeAfter = typeAfter;
    return RunOnTerminal(QStringLiteral(TESSALOOM_CLI), arguments, input);
}

QString Describe(const TTerminalRun& run, int expectedExit) {
    // The screen is percent-encoded except for the listed characters and the unreserved ones.
    // Control bytes therefore show up readably in a failure message, for example ESC as %1B and a
    // carriage return as %0D.
    return QStringLiteral("%1 with exit %2, expected %3, on the terminal:\n%4")
        .arg(run.problem.isEmpty() ? QStringLiteral("ended") : run.problem)
        .arg(run.exitCode)
        .arg(expectedExit)
        .arg(QString::fromUtf8(run.screen.toPercentEncoding(" /:,.%()\n")));
}

// Runs the program with `arguments` and then `rawName`, bytes that need not be UTF-8: a
// QProcess argument is text, so the shell's printf makes them.
TCliRun RunCliWithRawName(const QStringList& arguments, const QByteArray& rawName,
                          const QString& workingDir) {
    // Each byte becomes a three-digit octal escape that the shell's printf turns back into that
    // exact byte. For example, 'a' (0x61) becomes \141 and 0xFF becomes \377.
    QString escaped;
    for (const char c : rawName)
        escaped += QStringLiteral("\\%1").arg(uint(uchar(c)), 3, 8, QLatin1Char('0'));
    // The script's $0 is TESSALOOM_CLI and "$@" holds the test's arguments. The raw name comes
    // last from printf. `exec` replaces the shell, so the exit status and output are the program's
    // own.
    return RunProgram(
        QStringLiteral("/bin/sh"),
        QStringList{QStringLiteral("-c"),
                    QStringLiteral("exec \"$0\" \"$@\" \"$(printf '%1')\"").arg(escaped),
                    QStringLiteral(TESSALOOM_CLI)} +
            arguments,
        workingDir);
}

QString Describe(const TCliRun& run, int expectedExit) {
    // Describes a text run for failure messages. Standard error is shown as the progress lines
    // followed by the messages, so nothing the program wrote is hidden.
    return QStringLiteral("%1 %2 with exit %3, expected %4\nstdout: %5\nstderr: %6%7")
        .arg(run.program, run.problem.isEmpty() ? QStringLiteral("ended") : run.problem)
        .arg(run.exitCode)
        .arg(expectedExit)
        .arg(run.out, run.progress.join(QLatin1Char('\n')), run.err);
}

// Every entry below `dir`, folders ending with "/", files with their size.
QStringList Listing(const QString& dir) {
    // Each entry is the path relative to `dir`. A folder ends with "/" and anything else carries
    // its size, for example "set/" and "set/movieavi.1__ 1000".
    QStringList entries;
    // Hidden and System are included, so dot files, fifos and sockets show up as well. A stray
    // build file or a pipe left behind therefore changes the listing.
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = QDir(dir).relativeFilePath(info.filePath());
        // A symbolic link is never given the folder form, even when it points to a folder, and the
        // iterator does not descend into it.
        entries << (info.isDir() && !info.isSymLink()
                        ? relative + QLatin1Char('/')
                        : relative + QStringLiteral(" %1").arg(info.size()));
    }
    // Sorting makes comparisons independent of the order the file system returns entries in.
    entries.sort();
    return entries;
}

// Temporary files of the via-temp routes that were not cleaned up.
QStringList TemporaryLeftovers() {
    // Only names beginning "Qvx" in TMPDIR count. The termination test watches for the same
    // pattern as the program's build files. If TMPDIR is unset, the empty path makes QDir look in
    // the current folder.
    return QDir(qEnvironmentVariable("TMPDIR"))
        .entryList({QStringLiteral("Qvx*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Changes one byte in the middle of the file at `path`.
void Damage(const QString& path) {
    // Reads the whole file into memory, so this is meant for the small pieces used here.
    QByteArray bytes = ReadTestFile(path);
    // XOR with 0x55 changes four bits of one byte, so the file keeps its size but not its content.
    // For the 777-byte x.004 in repairCommand the byte is at index 388; for a 60000-byte piece it
    // is at index 30000.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x55);
    WriteTestFile(path, bytes);
}

quint32 ZlibCrc(const QByteArray& data) {
    // This is zlib's CRC-32 with the standard start value 0, the same checksum the program prints.
    // Empty data gives 0, which crc32OfFiles expects as "00000000".
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

QByteArray Sha256Hex(const QByteArray& data) {
    // Lower-case hex, 64 characters, the form sha256sum writes and that the program's hash list
    // and messages are compared with.
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

QString Hex8(quint32 value) {
    // Always eight digits, padded with zeros and in lower case. For example, 0x0abc1234 becomes
    // "0abc1234". numberedSet upper-cases it for its .crc files.
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0'));
}

// The piece name for numbers up to 999 with the default fill character.
QString PieceName(const QString& base, int number) {
    // The number is left-justified to three characters with '_'. PieceName("movieavi", 1) gives
    // "movieavi.1__", 42 gives ".42_", and 999 gives ".999". leftJustified does not truncate by
    // default, so 1000 would give ".1000".
    return base + QLatin1Char('.') + QString::number(number).leftJustified(3, QLatin1Char('_'));
}

QByteArray DescriptorBytes(const QString& base, const QString& source, qint64 pieces,
                           quint32 checksum) {
    return base.toUtf8() + "\r\n" + source.toUtf8() + "\r\n" + QByteArray::number(pieces) + "\r\n" +
           QByteArray::number(qint32(checksum)) + "\r\n95\r\n";
}

// A row for each route and each value of a flag column, named "--direct, <what the flag says>".
void AddRouteAndFlagRows(const char* flag, const char* whenFalse, const char* whenTrue) {
    // The flag column takes its name from `flag`, so the test must QFETCH it under exactly that
    // name, such as "diskFull", "checksum" or "locked".
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>(flag);
    // Gives four rows, for example "--direct, piece 2 blocked", "--direct, the disk fills", and
    // the same two again for --via-temp.
    for (const char* route : {"--direct", "--via-temp"})
        for (bool value : {false, true})
            QTest::addRow("%s, %s", route, value ? whenTrue : whenFalse)
                << QString::fromLatin1(route) << value;
}

// Whether pieces 1 to 3 of `base` in `set` hold the first three thousands of `content`.
bool ThreePiecesHold(const QString& set, const QString& base, const QByteArray& content) {
    // Compares exact bytes. mid clips at the end, so for 2500 bytes piece 3 is compared with the
    // last 500 bytes, the length of the last piece in the 2500-byte sets these tests use.
    for (int i = 1; i <= 3; ++i)
        if (ReadTestFile(set + PieceName(base, i)) != content.mid((i - 1) * 1000, 1000))
            return false;
    return true;
}

qint64 PiecesFor(qint64 size, qint64 pieceSize) {
    // Ceiling division. 3000 and 1000 give 3, 3001 gives 4, 0 gives 0, and 1 gives 1. pieceSize
    // must be greater than zero.
    return (size + pieceSize - 1) / pieceSize;
}

// Content of `size` bytes whose CRC-32 satisfies `wanted`, so a test can meet a chosen form.
QByteArray ContentWithCrc(qsizetype size, const std::function<bool(quint32)>& wanted) {
    // Seeds are tried from 1 upwards, so the same predicate always yields the same content and the
    // tests stay repeatable. The loop has no limit and only returns once a seed satisfies
    // `wanted`. The predicates used here accept a sixteenth of all CRC values (below 0x10000000)
    // or half of them (0x80000000 and above).
    for (quint32 seed = 1;; ++seed) {
        QByteArray data = RandomBytes(size, seed);
        if (wanted(ZlibCrc(data)))
            return data;
    }
}
} // namespace

// Asserts the exit status of a finished run and shows the program's output when it differs.
#define VERIFY_EXIT(run, expected)                                                                 \
    QVERIFY2((run).problem.isEmpty() && (run).exitCode == (expected),                              \
             qPrintable(Describe((run), (expected))))

// The test object. Qt Test runs its private slots in order, with each *_data slot supplying the
// rows of the slot of the same name. `configFile_` is filled in initTestCase and rewritten by the
// tests that change settings.
class TestCli : public QObject {
    Q_OBJECT
    QString configFile_;

    void WriteSettings(const QByteArray& lines) {
        // Replaces the whole settings file with one [General] group. Any call that sets something
        // else must repeat Language=200, as toDriveA does, or later runs lose English.
        WriteTestFile(configFile_, "[General]\n" + lines);
    }

    // Splits `content`, stored as `name` in a fresh folder and named relative to it, into
    // another fresh folder; returns the folder of the set, empty when the split failed.
    QString SplitFresh(const QString& name, const QByteArray& content, const QStringList& options) {
        // Each call gets new folders, so an earlier set or leftover can never meet this split.
        const QString sourceDir = TestEnvironment().NewFolder(QStringLiteral("source"));
        // The source is written under its plain name in its own folder, and the program runs there
        // with that relative name. The descriptor therefore records `name` itself.
        WriteTestFile(sourceDir + name, content);
        const QString set = TestEnvironment().NewFolder(QStringLiteral("set"));
        // "--" comes before the name, so names that begin with dashes stay names. The destination
        // folder is given explicitly.
        const TCliRun run = RunCli(QStringList{QStringLiteral("split")} + options +
                                       QStringList{QStringLiteral("--"), name, set},
                                   sourceDir);
        // A failure is reported as a warning with the program's output and becomes an empty path.
        // Callers check for that with QVERIFY(!set.isEmpty()).
        if (!run.problem.isEmpty() || run.exitCode != 0) {
            qWarning("%s", qPrintable(Describe(run, 0)));
            return QString();
        }
        return set;
    }

    // The set verify and join are checked on: 3500 bytes in pieces of 1000 bytes.
    struct TCheckedSet {
        // `dir` is the set folder and is empty when the split failed. `base` is the source name
        // with its dots removed, the name the program gives the pieces and the descriptor.
        QString dir, base;
        QByteArray content;
        // For example, Piece(2) of the c.bin set is dir + "cbin.2__".
        QString Piece(int number) const { return dir + PieceName(base, number); }
        // For example, dir + "cbin.qvx" for the c.bin set.
        QString Descriptor() const { return dir + base + QStringLiteral(".qvx"); }
    };

    // Splits `size` bytes named `name` into pieces of 1000 bytes with `options` added.
    TCheckedSet SplitChecked(const QString& name, qint64 size, const QStringList& options) {
        TCheckedSet set;
        // Every dot is removed, so "c.bin" gives "cbin" and "q.bin" gives "qbin". This matches the
        // names roundTrip checks, where "movie.avi" becomes "movieavi".
        set.base = QString(name).remove(QLatin1Char('.'));
        // The seed is the size, so two calls with the same size produce the same bytes.
        set.content = RandomBytes(size, quint32(size));
        // When the split fails, `dir` is empty and the caller's QVERIFY stops the test.
        set.dir =
            SplitFresh(name, set.content,
                       QStringList{QStringLiteral("--size"), QStringLiteral("1000")} + options);
        return set;
    }

    TCheckedSet SplitChecked(bool hashes, bool checksum) {
        QStringList options;
        if (hashes)
            options << QStringLiteral("--hashes");
        if (checksum)
            options << QStringLiteral("--checksum");
        // 3500 bytes in pieces of 1000 gives four pieces of 1000, 1000, 1000 and 500 bytes, the
        // shape the verify rows describe.
        return SplitChecked(QStringLiteral("c.bin"), 3500, options);
    }

    // "remove N", "size N BYTES", "flip N": what a test does to piece N of a set.
    static void ChangePiece(const TCheckedSet& set, const QString& change) {
        // An empty change splits into a single empty word, so the unchanged rows leave the set
        // alone.
        const QStringList words = change.split(QLatin1Char(' '));
        if (words.size() < 2)
            return;
        // The second word is the piece number. For "size 2 900" that is piece 2.
        const QString piece = set.Piece(words[1].toInt());
        // Read before any removal, and read whatever the change is, so every branch below can
        // rewrite it.
        QByteArray bytes = ReadTestFile(piece);
        if (words[0] == QLatin1String("remove"))
            QFile::remove(piece);
        if (words[0] == QLatin1String("size"))
            bytes.resize(words[2].toInt(), 'x');
        if (words[0] == QLatin1String("flip"))
            bytes[417] = char(bytes[417] ^ 0x20);
        // Every change except removal writes the bytes back, so an unknown word rewrites the piece
        // unchanged.
        if (words[0] != QLatin1String("remove"))
            WriteTestFile(piece, bytes);
    }

private slots:
    void initTestCase() {
        // This is the settings file under XDG_CONFIG_HOME that the child program reads. Every
        // later WriteSettings goes to the same path.
        configFile_ =
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Tessaloom/Tessaloom.conf");
        // English whatever the machine's keyboard layout says.
        WriteSettings("Language=200\n");
        // Stops the whole suite at once when the program is not there. The message is the path
        // that was checked.
        QVERIFY2(QFileInfo(QStringLiteral(TESSALOOM_CLI)).isExecutable(), TESSALOOM_CLI);
    }

    // Runs after every row of every test, so any row that leaves a Qvx* file in TMPDIR fails, even
    // one that passed its own checks.
    void cleanup() { QCOMPARE(TemporaryLeftovers(), QStringList()); }

    void roundTrip_data() {
        // Eight rows, four sizes on each route. 0 gives no pieces, 1 gives one short piece, 3000
        // fills three pieces exactly, and 3001 needs a fourth piece of one byte.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("route");
        for (const char* route : {"--direct", "--via-temp"})
            for (qint64 size : {0, 1, 3000, 3001})
                QTest::addRow("%lld bytes %s", size, route) << size << QString::fromLatin1(route);
    }

    void roundTrip() {
        QFETCH(qint64, size);
        QFETCH(QString, route);
        // The seed is size + 1, so the empty row still gets a seed of 1.
        const QByteArray content = RandomBytes(size, quint32(size) + 1);
        const QString source =
            TestEnvironment().NewFolder(QStringLiteral("source")) + QStringLiteral("movie.avi");
        WriteTestFile(source, content);
        const QString set = TestEnvironment().NewFolder(QStringLiteral("set"));

        // --batch adds movieavi.bat to the set, and --checksum puts the CRC into the descriptor
        // and the summary.
        const TCliRun split =
            RunCli({QStringLiteral("split"), QStringLiteral("--size"), QStringLiteral("1000"),
                    QStringLiteral("--checksum"), QStringLiteral("--batch"), route, source, set});
        VERIFY_EXIT(split, 0);
        // Only the closing message is left on standard error, because the per-piece lines went
        // into `split.progress`.
        QCOMPARE(split.err, QStringLiteral("Split: Executed.\n"));
        // For example, 3001 bytes gives 4 pieces.
        const qint64 pieces = PiecesFor(size, 1000);
        // The summary uses "1 piece" for the one-byte file and "%1 pieces" otherwise, even for 0.
        // The folder appears without its trailing slash. The CRC part appears only when there is
        // content, so the empty file's summary ends after the folder.
        QCOMPARE(split.out, QStringLiteral("Split movie.avi into %1 of 1000 bytes in %2%3\n")
                                .arg(pieces == 1 ? QStringLiteral("1 piece")
                                                 : QStringLiteral("%1 pieces").arg(pieces),
                                     set.chopped(1),
                                     size > 0 ? QStringLiteral(", CRC-32 ") + Hex8(ZlibCrc(content))
                                              : QString()));

        QStringList expectedListing;
        // For size 0 the loop does not run, so the set holds only the descriptor and the batch
        // file.
        for (int i = 1; i <= pieces; ++i) {
            const QByteArray piece = ReadTestFile(set + PieceName(QStringLiteral("movieavi"), i));
            // Each piece must hold exactly its thousand. For 3001 bytes, piece 4 holds the single
            // last byte.
            QCOMPARE(piece, content.mid((i - 1) * 1000, 1000));
            // The expected listing is built from the sizes actually read, so the check below
            // catches extra files and not just wrong sizes.
            expectedListing << PieceName(QStringLiteral("movieavi"), i) +
                                   QStringLiteral(" %1").arg(piece.size());
        }
        const QByteArray descriptor = ReadTestFile(set + QStringLiteral("movieavi.qvx"));
        // The descriptor records the source name "movie.avi", so the join can restore that name.
        // An empty file's CRC is 0.
        QCOMPARE(descriptor,
                 DescriptorBytes(QStringLiteral("movieavi"), QStringLiteral("movie.avi"), pieces,
                                 ZlibCrc(content)));
        // The batch file's content is not checked here. Only its existence and its size, for the
        // listing, are.
        const qint64 batchSize = QFileInfo(set + QStringLiteral("movieavi.bat")).size();
        QVERIFY(batchSize > 0);
        expectedListing << QStringLiteral("movieavi.qvx %1").arg(descriptor.size())
                        << QStringLiteral("movieavi.bat %1").arg(batchSize);
        expectedListing.sort();
        // The exact listing shows that nothing else was left in the set folder, such as a
        // half-written or temporary file.
        QCOMPARE(Listing(set), expectedListing);

        const QString joined = TestEnvironment().NewFolder(QStringLiteral("joined"));
        // The join gets only the descriptor and the output folder, so the file's name must come
        // from the descriptor.
        const TCliRun join =
            RunCli({QStringLiteral("join"), route, set + QStringLiteral("movieavi.qvx"), joined});
        VERIFY_EXIT(join, 0);
        QCOMPARE(join.err, QStringLiteral("Join: Executed.\n"));
        // Exactly one file, with the original name and size. For size 0 that is "movie.avi 0".
        QCOMPARE(Listing(joined), QStringList{QStringLiteral("movie.avi %1").arg(size)});
        QVERIFY(ReadTestFile(joined + QStringLiteral("movie.avi")) == content);
    }

    void pieceSizes_data() {
        QTest::addColumn<QStringList>("sizeOptions");
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<QList<qint64>>("expected");
        // The --preset floppy35 piece size, in bytes, that these rows expect.
        const qint64 floppy = 1457664;
        auto row = [](const char* name, QStringList options, qint64 size, QList<qint64> pieces) {
            QTest::newRow(name) << options << size << pieces;
        };
        // One row per spelling of a size, each with a file size that shows the unit. K counts
        // 1024, so "2K" on 5000 bytes gives 2048 + 2048 + 904.
        row("plain bytes", {"--size", "1500"}, 3000, {1500, 1500});
        row("K", {"--size", "2K"}, 5000, {2048, 2048, 904});
        // 3 × 1024 = 3072, so 6145 bytes leaves exactly one byte for a third piece.
        row("lower-case k", {"--size", "3k"}, 6145, {3072, 3072, 1});
        row("KiB", {"--size", "2KiB"}, 4097, {2048, 2048, 1});
        // KB counts 1024 here as well: 2KB on 4096 bytes gives two full pieces.
        row("KB", {"--size", "2KB"}, 4096, {2048, 2048});
        // 1M = 1048576, so a 1.5 MiB file (1572864) gives 1048576 and 524288.
        row("M, joined with =", {"--size=1M"}, 1572864, {1048576, 524288});
        // A piece size larger than the file gives a single piece of the whole file.
        row("G on a small file", {"--size", "1G"}, 5000, {5000});
        row("floppy35", {"--preset", "floppy35"}, floppy + 1, {floppy, 1});
        // Preset names are accepted in capitals too.
        row("FLOPPY35 in capitals", {"--preset", "FLOPPY35"}, floppy + 1, {floppy, 1});
        // floppy525 pieces hold 1213952 bytes, so floppy + 1 = 1457665 bytes gives 1213952 and
        // 243713.
        row("floppy525", {"--preset", "floppy525"}, floppy + 1, {1213952, floppy + 1 - 1213952});
        // These presets are larger than the 1457665-byte file, so each gives one piece.
        for (const char* preset : {"zip100", "cd650", "cd700"})
            row(preset, {"--preset", preset}, floppy + 1, {floppy + 1});
    }

    void pieceSizes() {
        QFETCH(QStringList, sizeOptions);
        QFETCH(qint64, fileSize);
        QFETCH(QList<qint64>, expected);
        // Seed 5 for every row. Only the direct route is used, because the sizes, not the route,
        // are under test.
        const QString set = SplitFresh(QStringLiteral("p.bin"), RandomBytes(fileSize, 5),
                                       sizeOptions + QStringList{QStringLiteral("--direct")});
        QVERIFY(!set.isEmpty());
        QList<qint64> sizes;
        // Pieces are counted by asking for numbers from 1 up until one is missing, so the list
        // ends at the first gap.
        for (int i = 1; QFileInfo::exists(set + PieceName(QStringLiteral("pbin"), i)); ++i)
            sizes << QFileInfo(set + PieceName(QStringLiteral("pbin"), i)).size();
        QCOMPARE(sizes, expected);
    }

    // G is checked where it matters, at the 999-piece limit, on a sparse file: 999 GiB + 1
    // byte needs a thousandth piece, 999 GiB does not. Where the check passes, a destination
    // that cannot be created stops the split before any data is copied.
    void gigabyteSizeAtThePieceLimit_data() {
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<bool>("refused");
        // 999 × 1 GiB pieces hold exactly 999 GiB. One more byte would need a thousandth piece.
        const qint64 gib = 1024LL * 1024 * 1024;
        // The smallest piece that fits 999 GiB + 1 byte into 999 pieces is 1 GiB + 1 byte. The
        // refusal shows it rounded up, as 1.1 GiB.
        QTest::newRow("999 GiB + 1") << 999 * gib + 1 << true;
        QTest::newRow("999 GiB") << 999 * gib << false;
    }

    void gigabyteSizeAtThePieceLimit() {
        QFETCH(qint64, fileSize);
        QFETCH(bool, refused);
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("sparse"));
        {
            // The file is only resized, never written, so it occupies next to no space on a file
            // system that supports sparse files.
            QFile file(dir + QStringLiteral("huge.bin"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (!file.resize(fileSize))
                QSKIP("this file system cannot hold a sparse file this large");
        }
        // A plain file named "blocker" makes "blocker/set" impossible as a folder. The split
        // therefore fails at the destination when the size check passes.
        WriteTestFile(dir + QStringLiteral("blocker"), "a file, not a folder");
        const TCliRun run =
            RunCli({QStringLiteral("split"), QStringLiteral("--size"), QStringLiteral("1G"),
                    QStringLiteral("--direct"), dir + QStringLiteral("huge.bin"),
                    dir + QStringLiteral("blocker/set")});
        // Both rows end with 1. The message tells whether the piece limit or the destination
        // stopped the run.
        VERIFY_EXIT(run, 1);
        if (refused)
            QCOMPARE(run.err, QStringLiteral("Split: Max. 999 split-files possible! At least 1.1 "
                                             "GiB a piece.\n"));
        else // the folder that cannot be made is named; nobody cancelled anything
            QCOMPARE(run.err, dir + QStringLiteral("blocker/set/: Not a directory\n"));
        // Only huge.bin and blocker remain, so neither case created a piece, a folder or a
        // descriptor.
        QCOMPARE(Listing(dir).size(), 2);
    }

    void startChecks_data() {
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("message");
        // 1000 bytes in pieces of 1 byte would need 1000 pieces. The least size that fits is
        // ceil(1000 / 999) = 2 bytes.
        QTest::newRow("1000 pieces")
            << qint64(1000) << "1"
            << "Split: Max. 999 split-files possible! At least 2 bytes a piece.\n";
        QTest::newRow("piece size 0") << qint64(1000) << "0"
                                      << "Split: Min. 1 Byte.\n";
        // A size of 0 is refused even for an empty file, where no piece would be needed.
        QTest::newRow("piece size 0, empty file") << qint64(0) << "0"
                                                  << "Split: Min. 1 Byte.\n";
    }

    void startChecks() {
        QFETCH(qint64, fileSize);
        QFETCH(QString, size);
        QFETCH(QString, message);
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("checks"));
        // Seed 2. When fileSize is 0 the file is empty.
        WriteTestFile(dir + QStringLiteral("k.bin"), RandomBytes(fileSize, 2));
        // Both routes must refuse the same way.
        for (const QString& route : {QStringLiteral("--direct"), QStringLiteral("--via-temp")}) {
            // No destination is given, so the only folder a set could land in is beside k.bin in
            // `dir`.
            const TCliRun run = RunCli({QStringLiteral("split"), QStringLiteral("--size"), size,
                                        route, dir + QStringLiteral("k.bin")});
            VERIFY_EXIT(run, 1);
            QCOMPARE(run.err, message);
            // The folder still holds only k.bin, so nothing was written beside the source. cleanup
            // covers the temporary folder.
            QCOMPARE(Listing(dir), QStringList{QStringLiteral("k.bin %1").arg(fileSize)});
        }
    }

    // 999 pieces are allowed; the number fills the extension from 1__ up to 999.
    void mostPiecesAllowed() {
        // 999 bytes in pieces of 1 byte gives exactly 999 pieces, the most allowed.
        const QByteArray content = RandomBytes(999, 9);
        const QString set =
            SplitFresh(QStringLiteral("k.bin"), content,
                       {QStringLiteral("--size"), QStringLiteral("1"), QStringLiteral("--direct")});
        QVERIFY(!set.isEmpty());
        // 999 pieces plus the descriptor make 1000 entries.
        QCOMPARE(Listing(set).size(), 1000);
        // Sample numbers at every width of the extension: "1__", "9__", "10_", "99_", "100" and
        // "999".
        for (int i : {1, 9, 10, 99, 100, 999})
            QCOMPARE(ReadTestFile(set + PieceName(QStringLiteral("kbin"), i)),
                     content.mid(i - 1, 1));
        // No --checksum was given, so the descriptor stores 0.
        QCOMPARE(ReadTestFile(set + QStringLiteral("kbin.qvx")),
                 DescriptorBytes(QStringLiteral("kbin"), QStringLiteral("k.bin"), 999, 0));
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("problem");
        // Each row holds the arguments and the problem text that must sit between "tessaloom-cli:
        // " and the help pointer.
        auto row = [](const char* name, QStringList arguments, const char* problem) {
            QTest::newRow(name) << arguments << QString::fromLatin1(problem);
        };
        row("no command", {}, "a command is needed");
        row("unknown command", {"chop", "s.bin"}, "unknown command chop");
        row("unknown option", {"split", "--size", "1K", "--fast", "s.bin"},
            "unknown option '--fast'");
        row("mistyped option", {"split", "--sise", "1K", "s.bin"}, "unknown option '--sise'");
        // An option joined to a value with '=' is named without that value.
        row("mistyped option with a value", {"split", "--sise=1K", "s.bin"},
            "unknown option '--sise'");
        row("unknown short option", {"split", "-x", "-s", "1K", "s.bin"}, "unknown option '-x'");
        // In a bundle, the letter that is not known is named, not the whole bundle.
        row("unknown letter among short options", {"split", "-cz", "-s", "1K", "s.bin"},
            "unknown option '-z'");
        // Options that exist for another command get their own message, unlike options no command
        // knows.
        row("split option given to join", {"join", "--checksum", "s.qvx"},
            "join has no option '--checksum'");
        row("split's short option given to join", {"join", "-c", "s.qvx"},
            "join has no option '-c'");
        // A flag given a value with '=' is refused rather than ignored.
        row("flag with a value", {"split", "-s", "1K", "--checksum=yes", "s.bin"},
            "--checksum takes no value");
        row("split without size", {"split", "s.bin"}, "split needs --size, --preset or --pieces");
        // 0 and "3x" are refused as piece counts. The message uses the option's spelling, long or
        // short.
        row("no piece count", {"split", "--pieces", "0", "s.bin"},
            "--pieces needs a number of pieces such as 3");
        row("piece count not a number", {"split", "-n", "3x", "s.bin"},
            "-n needs a number of pieces such as 3");
        row("piece count and size", {"split", "-n", "3", "-s", "1K", "s.bin"},
            "--pieces excludes --size and --preset");
        // All three options are refused together with --to-a, each with the same explanation.
        row("hashes onto drive A:", {"split", "--size", "1K", "--hashes", "--to-a", "s.bin"},
            "--hashes, --script and --recovery need the whole set in one folder, and --to-a "
            "spreads it over disks");
        row("script onto drive A:", {"split", "--size", "1K", "--script", "--to-a", "s.bin"},
            "--hashes, --script and --recovery need the whole set in one folder, and --to-a "
            "spreads it over disks");
        row("recovery onto drive A:",
            {"split", "--size", "1K", "--recovery", "10", "--to-a", "s.bin"},
            "--hashes, --script and --recovery need the whole set in one folder, and --to-a "
            "spreads it over disks");
        row("recovery of 0 percent", {"split", "--size", "1K", "--recovery", "0", "s.bin"},
            "--recovery needs a percent from 1 to 100");
        row("json for split", {"split", "--size", "1K", "--json", "s.bin"},
            "split has no option '--json'");
        row("join option given to verify", {"verify", "--yes", "s.qvx"},
            "verify has no option '--yes'");
        row("quiet for info", {"info", "-q", "s.qvx"}, "info has no option '-q'");
        row("verify without descriptor", {"verify", "--json"},
            "verify needs exactly one DESCRIPTOR");
        row("verify with two", {"verify", "a.qvx", "b.qvx"}, "verify needs exactly one DESCRIPTOR");
        row("size without number", {"split", "--size", "12X", "s.bin"},
            "--size needs a byte count such as 1457664, 100K or 650M");
        row("negative size", {"split", "--size", "-5", "s.bin"},
            "--size needs a byte count such as 1457664, 100K or 650M");
        // An option that needs a value but comes last is named in its long form as typed.
        row("size as last argument", {"split", "s.bin", "--size"},
            "--size needs a byte count such as 1457664, 100K or 650M");
        // In a bundle that ends with s and has no value after it, the short form -s is named.
        row("short size as last argument", {"split", "s.bin", "-cs"},
            "-s needs a byte count such as 1457664, 100K or 650M");
        row("unknown preset", {"split", "--preset", "dvd", "s.bin"},
            "--preset needs one of floppy35, floppy525, zip100, cd650, cd700");
        row("split without source", {"split", "--size", "1K"},
            "split needs SOURCE and optionally DESTDIR");
        row("split with three paths", {"split", "--size", "1K", "s.bin", "a", "b"},
            "split needs SOURCE and optionally DESTDIR");
        // An empty argument counts as a DESTDIR that was given but is empty.
        row("split into an empty DESTDIR", {"split", "--size", "1K", "s.bin", ""},
            "DESTDIR must not be empty");
        row("join into an empty DESTDIR", {"join", "s.qvx", ""}, "DESTDIR must not be empty");
        row("join without descriptor", {"join"}, "join needs DESCRIPTOR and optionally DESTDIR");
        row("repair with two", {"repair", "-q", "a.qvx", "b.qvx"},
            "repair needs exactly one DESCRIPTOR");
        row("info with two", {"info", "a.qvx", "b.qvx"}, "info needs exactly one DESCRIPTOR");
        row("crc32 without file", {"crc32"}, "crc32 needs at least one FILE");
    }

    // A usage error is one line that names the problem and points to the help, exit 2, and
    // nothing is touched.
    void usageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, problem);
        // Each row gets a new folder holding s.bin, so any file the program wrongly made would
        // show in the listing.
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("usage"));
        WriteTestFile(dir + QStringLiteral("s.bin"), RandomBytes(5000, 4));
        // The program runs inside `dir`, so relative names such as s.bin resolve there.
        const TCliRun run = RunCli(arguments, dir);
        // Usage errors end with 2, unlike the failures of an operation, which end with 1.
        VERIFY_EXIT(run, 2);
        QCOMPARE(run.err,
                 QStringLiteral("tessaloom-cli: %1; see 'tessaloom-cli --help'.\n").arg(problem));
        // Nothing goes to standard output, not even the help text.
        QCOMPARE(run.out, QString());
        // The folder still holds only s.bin at 5000 bytes, so a usage error leaves files alone.
        QCOMPARE(Listing(dir), QStringList{QStringLiteral("s.bin 5000")});
    }

    // The short options do what their long forms do, alone, bundled, and with the value joined.
    void shortOptions_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<bool>("checksum");
        // 3500 bytes in pieces of 1000 gives 4 pieces.
        QTest::newRow("-s") << QStringList{"-s", "1000"} << 4 << false;
        QTest::newRow("-s -c") << QStringList{"-s", "1000", "-c"} << 4 << true;
        // -c is a flag, so s takes the rest of the word, "1000", as its value.
        QTest::newRow("-cs1000") << QStringList{"-cs1000"} << 4 << true;
        // Flags can be bundled before s, which then takes its value from the next argument.
        QTest::newRow("-cqs 1000") << QStringList{"-cqs", "1000"} << 4 << true;
        // -n 2 cuts 3500 bytes into two pieces of 1750.
        QTest::newRow("-n 2") << QStringList{"-n", "2"} << 2 << false;
        QTest::newRow("-cn3") << QStringList{"-cn3"} << 3 << true;
        QTest::newRow("--size=1000 --checksum")
            << QStringList{"--size=1000", "--checksum"} << 4 << true;
    }

    void shortOptions() {
        QFETCH(QStringList, options);
        QFETCH(int, pieces);
        QFETCH(bool, checksum);
        const QByteArray content = RandomBytes(3500, 35);
        // The file is called s.bin, so the descriptor is sbin.qvx and the pieces are sbin.N__.
        const QString set = SplitFresh(QStringLiteral("s.bin"), content, options);
        QVERIFY(!set.isEmpty());
        // The piece count and the checksum in the descriptor show that each option had its effect.
        // Without -c, 0 is stored.
        QCOMPARE(ReadTestFile(set + QStringLiteral("sbin.qvx")),
                 DescriptorBytes(QStringLiteral("sbin"), QStringLiteral("s.bin"), pieces,
                                 checksum ? ZlibCrc(content) : 0));
        // The pieces plus one descriptor, and nothing else.
        QCOMPARE(Listing(set).size(), pieces + 1);
    }

    void help_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("-h") << QStringList{"-h"};
        QTest::newRow("help") << QStringList{"help"};
        // Help wins even after other options of a command, and even when other arguments are
        // missing.
        QTest::newRow("split --help") << QStringList{"split", "--size", "1K", "--help"};
        QTest::newRow("split -h") << QStringList{"split", "-s", "1K", "-h"};
    }

    void help() {
        QFETCH(QStringList, arguments);
        // Runs in the test's own folder. Help must not need any file.
        const TCliRun run = RunCli(arguments);
        VERIFY_EXIT(run, 0);
        // The help goes to standard output and starts with the usage heading.
        QVERIFY2(run.out.startsWith(QStringLiteral("Usage:\n")), qPrintable(run.out));
        QVERIFY(run.out.contains(QStringLiteral("Exit status: 0 done")));
        // Samples from every part of the help: a command line, the short and long options, the
        // file names, and the exit statuses.
        for (const char* named :
             {"tessaloom-cli verify [--json] [-q] DESCRIPTOR", "-n, --pieces N", "-s, --size SIZE",
              "-c, --checksum", "-q, --quiet", "--parents", "--hashes", "--script", "--json",
              "NAME.001", "NAME.crc", "3 a checksum did not match", "130 interrupted by Ctrl-C"})
            QVERIFY2(run.out.contains(QLatin1String(named)), named);
        // Standard error stays empty when help is asked for.
        QCOMPARE(run.err, QString());
    }

    void version() {
        const TCliRun run = RunCli({QStringLiteral("--version")});
        VERIFY_EXIT(run, 0);
        // TESSALOOM_VERSION is a string literal macro, pasted into the expected line at compile
        // time.
        QCOMPARE(run.out, QStringLiteral("tessaloom-cli " TESSALOOM_VERSION "\n"));
        QCOMPARE(run.err, QString());
    }

    // "--" ends the options of every command, so a file may be called "--help".
    void doubleDashEndsOptions() {
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("dashes"));
        // 2500 bytes in 1K pieces gives 1024, 1024 and 452 bytes. The name "--help" has no dot, so
        // the base name and the pieces keep it whole.
        const QByteArray content = RandomBytes(2500, 23);
        WriteTestFile(dir + QStringLiteral("--help"), content);
        const QString output = TestEnvironment().NewFolder(QStringLiteral("joined"));
        // Each step is paired with text its output must contain. The split's empty text always
        // matches, so for the split only the absence of "Usage:" counts.
        const QList<QPair<QStringList, QString>> steps = {
            {{"split", "--size", "1K", "--checksum", "--direct", "--", "--help"}, QString()},
            {{"info", "--", "--help.qvx"}, QStringLiteral("Pieces:         3\n")},
            {{"crc32", "--", "--help"}, Hex8(ZlibCrc(content)) + QStringLiteral("  --help\n")},
            {{"join", "--direct", "--", "--help.qvx", output}, QString()},
        };
        // Every step runs in `dir`, so each "--help..." argument is a relative name that only "--"
        // keeps from being an option.
        for (const auto& [arguments, out] : steps) {
            const TCliRun run = RunCli(arguments, dir);
            VERIFY_EXIT(run, 0);
            QVERIFY2(run.out.contains(out) && !run.out.contains(QStringLiteral("Usage:")),
                     qPrintable(arguments.join(' ') + QStringLiteral(": ") + run.out));
        }
        // Piece 3 holds what follows the first 2 × 1024 bytes.
        QCOMPARE(ReadTestFile(dir + QStringLiteral("--help.3__")), content.mid(2048));
        // The join restored the file under the name "--help".
        QVERIFY(ReadTestFile(output + QStringLiteral("--help")) == content);
    }

    void existingTargets_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("option");
        // Twelve rows: two commands, two routes, and no option, --yes or --force.
        for (const char* command : {"split", "join"})
            for (const char* route : {"--direct", "--via-temp"})
                for (const char* option : {"", "--yes", "--force"})
                    QTest::addRow("%s %s %s", command, route, option)
                        << QString::fromLatin1(command) << QString::fromLatin1(route)
                        << QString::fromLatin1(option);
    }

    // Without a terminal an existing target is kept unless --yes or --force allows replacing it.
    void existingTargets() {
        QFETCH(QString, command);
        QFETCH(QString, route);
        QFETCH(QString, option);
        // Either option counts as agreeing to replace. An empty option means neither was given.
        const bool yes = !option.isEmpty();
        const QByteArray original = RandomBytes(2500, 21);
        // Different seeds, so a replaced file can be told apart from a kept one.
        const QByteArray replacement = RandomBytes(2500, 22);
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("existing"));
        const QString source = dir + QStringLiteral("data.bin");
        WriteTestFile(source, original);
        // No destination is given, so the pieces and databin.qvx land beside data.bin in `dir`.
        const QStringList splitArguments = {QStringLiteral("split"),
                                            QStringLiteral("--size"),
                                            QStringLiteral("1000"),
                                            QStringLiteral("--checksum"),
                                            route,
                                            source};
        // The first split makes the set every row starts from: 2500 bytes in pieces of 1000, 1000
        // and 500, plus the descriptor with the CRC.
        const TCliRun first = RunCli(splitArguments);
        VERIFY_EXIT(first, 0);

        QStringList arguments;
        QString target; // the file that already exists
        QByteArray before, after;
        if (command == QLatin1String("split")) {
            // The same name with other bytes meets the pieces of the first split.
            WriteTestFile(source, replacement);
            arguments = splitArguments;
            // Piece 2 is the file in the way, and its second thousand tells old from new.
            target = dir + PieceName(QStringLiteral("databin"), 2);
            before = original.mid(1000, 1000);
            after = replacement.mid(1000, 1000);
        } else {
            const QString outputDir = TestEnvironment().NewFolder(QStringLiteral("output"));
            target = outputDir + QStringLiteral("data.bin");
            // For a join, the file in the way is an output file holding the other bytes.
            WriteTestFile(target, replacement);
            arguments = {QStringLiteral("join"), route, dir + QStringLiteral("databin.qvx"),
                         outputDir};
            before = replacement;
            after = original;
        }
        // The option goes in right after the command word.
        if (yes)
            arguments.insert(1, option);
        // Kept so the refused case can show that the descriptor was not touched.
        const QByteArray descriptorBefore = ReadTestFile(dir + QStringLiteral("databin.qvx"));

        const TCliRun run = RunCli(arguments);
        if (yes) {
            VERIFY_EXIT(run, 0);
            // Only the end is compared, because the question may also have been printed before the
            // closing message.
            QVERIFY2(run.err.endsWith((command == QLatin1String("split") ? QStringLiteral("Split")
                                                                         : QStringLiteral("Join")) +
                                      QStringLiteral(": Executed.\n")),
                     qPrintable(run.err));
            QVERIFY(ReadTestFile(target) == after);
            // A replaced split also rewrites the descriptor with the new content's CRC.
            if (command == QLatin1String("split"))
                QCOMPARE(ReadTestFile(dir + QStringLiteral("databin.qvx")),
                         DescriptorBytes(QStringLiteral("databin"), QStringLiteral("data.bin"), 3,
                                         ZlibCrc(replacement)));
        } else {
            VERIFY_EXIT(run, 4); // the question was answered Cancel
            QVERIFY2(run.err.endsWith(QStringLiteral("Tessaloom: Canceled by user!\n")),
                     qPrintable(run.err));
            // The target is unchanged after the cancelled question.
            QVERIFY(ReadTestFile(target) == before);
            QCOMPARE(ReadTestFile(dir + QStringLiteral("databin.qvx")), descriptorBefore);
            // All three pieces still hold the original bytes, so the question came before any
            // piece was written.
            QVERIFY(ThreePiecesHold(dir, QStringLiteral("databin"), original));
        }
    }

    void failedResplitLeavesNoOldDescriptor_data() {
        // Without a full disk a folder stands where piece 2 goes.
        AddRouteAndFlagRows("diskFull", "piece 2 blocked", "the disk fills");
    }

    // Another file split with --yes over an old set of the same name, stopped in the middle:
    // the old descriptor went before the first new piece, so no join passes the mixture of new
    // and old pieces off as a file.
    void failedResplitLeavesNoOldDescriptor() {
        QFETCH(QString, route);
        QFETCH(bool, diskFull);
        const QString disk = TestEnvironment().NewFolder(QStringLiteral("resplit"));
        // The folder's name in the local encoding, for mount and umount2.
        const QByteArray mountPoint = QFile::encodeName(disk);
        // With diskFull a 1 MiB tmpfs is mounted over the folder. This needs rights that many
        // machines lack, so the row is skipped there.
        if (diskFull && ::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=1m") != 0)
            QSKIP("mounting a tmpfs is not allowed here");
        const QString source =
            TestEnvironment().NewFolder(QStringLiteral("src")) + QStringLiteral("data.bin");
        // The old set is 250 KiB in pieces of 100K: 100, 100 and 50 KiB plus a descriptor.
        WriteTestFile(source, RandomBytes(250 * 1024, 32));
        const TCliRun old =
            RunCli({QStringLiteral("split"), QStringLiteral("--size"), QStringLiteral("100K"),
                    QStringLiteral("--direct"), source, disk});
        // With diskFull the new file is 1200 KiB, which cannot fit on the 1 MiB disk beside the
        // old set. The disk therefore fills in the middle of the new split.
        WriteTestFile(source, RandomBytes((diskFull ? 1200 : 250) * 1024, 33));
        // Without diskFull, piece 2 becomes a folder, so writing the new piece 2 fails after piece
        // 1 was written.
        if (!diskFull)
            QVERIFY(QFile::remove(disk + QStringLiteral("databin.2__")) &&
                    QDir().mkpath(disk + QStringLiteral("databin.2__")));
        // 400K pieces cut the 1200 KiB file into three pieces. --yes agrees to replace the old
        // set.
        const TCliRun run = RunCli(
            {QStringLiteral("split"), QStringLiteral("--yes"), route, QStringLiteral("--size"),
             diskFull ? QStringLiteral("400K") : QStringLiteral("100K"), source, disk});
        // Checked before the unmount, while the tmpfs is still there to look at.
        const bool descriptorLeft = QFileInfo::exists(disk + QStringLiteral("databin.qvx"));
        const TCliRun join = RunCli({QStringLiteral("join"), disk + QStringLiteral("databin.qvx"),
                                     TestEnvironment().NewFolder(QStringLiteral("joined"))});
        // The unmount comes before any check, so a failing QVERIFY cannot return early and leave
        // the tmpfs mounted. MNT_DETACH unmounts even while something still uses it.
        if (diskFull)
            ::umount2(mountPoint.constData(), MNT_DETACH);
        VERIFY_EXIT(old, 0);
        VERIFY_EXIT(run, 1);
        QVERIFY(!descriptorLeft);
        // The join must fail, and no success message may appear.
        VERIFY_EXIT(join, 1);
        QVERIFY2(!join.err.contains(QStringLiteral("Executed")), qPrintable(join.err));
    }

    void changedPiece_data() {
        AddRouteAndFlagRows("checksum", "without checksum", "with checksum");
    }

    void changedPiece() {
        QFETCH(QString, route);
        QFETCH(bool, checksum);
        QByteArray content = RandomBytes(3500, 31);
        QStringList options = {QStringLiteral("--size"), QStringLiteral("1000"), route};
        if (checksum)
            options << QStringLiteral("--checksum");
        const QString set = SplitFresh(QStringLiteral("c.bin"), content, options);
        QVERIFY(!set.isEmpty());
        // The third piece of 3500 bytes in 1000-byte pieces, a full piece.
        const QString piece = set + PieceName(QStringLiteral("cbin"), 3);
        QByteArray changed = ReadTestFile(piece);
        QCOMPARE(changed.size(), 1000);
        // Byte 417 of piece 3 is byte 2000 + 417 = 2417 of the file, so `content` is changed to
        // match what a join now produces.
        changed[417] = char(changed[417] ^ 0x20);
        content[2417] = changed[417];
        WriteTestFile(piece, changed);

        const QString outputDir = TestEnvironment().NewFolder(QStringLiteral("output"));
        const TCliRun run =
            RunCli({QStringLiteral("join"), route, set + QStringLiteral("cbin.qvx"), outputDir});
        // With a checksum the change is caught, exit 3. Without one nothing can notice it.
        if (checksum) {
            VERIFY_EXIT(run, 3);
            QCOMPARE(run.err, QStringLiteral("Compare checksum: Invalid checksum!\n"));
            // The joined bytes are kept on both routes.
            QVERIFY(ReadTestFile(outputDir + QStringLiteral("c.bin")) == content);
        } else {
            VERIFY_EXIT(run, 0);
            QCOMPARE(run.err, QStringLiteral("Join: Executed.\n"));
            QVERIFY(ReadTestFile(outputDir + QStringLiteral("c.bin")) == content);
        }
    }

    void missingPiece_data() {
        QTest::addColumn<QString>("route");
        QTest::newRow("direct") << "--direct";
        QTest::newRow("via temp") << "--via-temp";
    }

    void missingPiece() {
        QFETCH(QString, route);
        // 2500 bytes in pieces of 1000, with no route given, so the split uses its default route.
        const QString set = SplitFresh(
            QStringLiteral("m.bin"), RandomBytes(2500, 41),
            {QStringLiteral("--size"), QStringLiteral("1000"), QStringLiteral("--checksum")});
        QVERIFY(!set.isEmpty());
        const QString missing = set + PieceName(QStringLiteral("mbin"), 2);
        // Piece 2 of three is taken away, leaving a gap in the middle.
        QVERIFY(QFile::remove(missing));
        const QString outputDir = TestEnvironment().NewFolder(QStringLiteral("output"));
        const TCliRun run =
            RunCli({QStringLiteral("join"), route, set + QStringLiteral("mbin.qvx"), outputDir});
        // A missing piece is a failure, exit 1, not a checksum mismatch.
        VERIFY_EXIT(run, 1);
        // The message names the full path of the piece and the system's reason.
        QCOMPARE(run.err, QStringLiteral("Error: Cannot open file ") + missing +
                              QStringLiteral(": No such file or directory\n"));
        // The output folder stays empty on both routes: no partial file and no build file.
        QCOMPARE(Listing(outputDir), QStringList());
    }

    void joinOntoItsOwnSet_data() {
        QTest::addColumn<QByteArray>("sourceName");
        // An existing comment explains this column.
        QTest::addColumn<QString>("own");      // the set's file that the joined file would replace
        QTest::addColumn<bool>("throughLink"); // DESTDIR is a link to the set's folder
        QTest::addColumn<QString>("route");
        for (const char* route : {"--direct", "--via-temp"}) {
            // Each row writes a descriptor, evil.qvx, whose base name "orig" names the real pieces
            // but whose source name is one of the set's own files.
            auto row = [route](const char* name, QByteArray source, const char* own,
                               bool throughLink) {
                QTest::addRow("%s %s", name, route) << source << QString::fromLatin1(own)
                                                    << throughLink << QString::fromLatin1(route);
            };
            // The source name is the first piece's name, so the joined file would land on the
            // piece it is read from.
            row("first piece", "orig.1__", "orig.1__", false);
            row("last piece", "orig.3__", "orig.3__", false);
            // Here the joined file would replace the very descriptor being read.
            row("the descriptor itself", "evil.qvx", "evil.qvx", false);
            row("the hash list", "orig.sha256", "orig.sha256", false);
            row("the script", "orig.sh", "orig.sh", false);
            // The destination is a symbolic link to the set folder, so the paths only match after
            // the link is resolved.
            row("first piece through a link to the folder", "orig.1__", "orig.1__", true);
        }
    }

    // A descriptor whose file would replace one of its own set's files is refused before
    // anything is asked or touched, --yes or not.
    void joinOntoItsOwnSet() {
        QFETCH(QByteArray, sourceName);
        QFETCH(QString, own);
        QFETCH(bool, throughLink);
        QFETCH(QString, route);
        const QByteArray content = RandomBytes(2500, 26);
        // "orig" has no dot, so its base name is "orig" too. The set holds orig.1__ to orig.3__,
        // orig.qvx, orig.sha256 and orig.sh.
        const QString set = SplitFresh(QStringLiteral("orig"), content,
                                       {QStringLiteral("--size"), QStringLiteral("1000"),
                                        QStringLiteral("--hashes"), QStringLiteral("--script")});
        QVERIFY(!set.isEmpty());
        // The count is 3 and the checksum 0. Only the source name varies between rows.
        WriteTestFile(set + QStringLiteral("evil.qvx"),
                      DescriptorBytes(QStringLiteral("orig"), QString::fromUtf8(sourceName), 3, 0));
        // --yes is given, so the refusal cannot be a question answered Cancel.
        QStringList arguments = {QStringLiteral("join"), QStringLiteral("--yes"), route,
                                 set + QStringLiteral("evil.qvx")};
        // Without a DESTDIR, the join writes into the descriptor's own folder, which is the set.
        QString destination = set;
        if (throughLink) {
            destination =
                TestEnvironment().NewFolder(QStringLiteral("links")) + QStringLiteral("to-set/");
            // The link's own name has no trailing slash, hence `chopped(1)`.
            QVERIFY(QFile::link(set, destination.chopped(1)));
            arguments << destination;
        }
        const QStringList before = Listing(set);

        const TCliRun run = RunCli(arguments);
        VERIFY_EXIT(run, 1);
        // The message names both paths: the joined file as given, through the link when there is
        // one, and the set's file by its real path.
        QCOMPARE(run.err, QStringLiteral("Error: The joined file %1 would take the place of %2, a "
                                         "file of the set it is made from.\n")
                              .arg(destination + QString::fromUtf8(sourceName), set + own));
        // Nothing in the set changed, and all three pieces still hold the content.
        QCOMPARE(Listing(set), before);
        QVERIFY(ThreePiecesHold(set, QStringLiteral("orig"), content));
    }

    void failedJoinKeepsTheOldTarget_data() {
        // Piece 2 is missing, or locked by another program.
        AddRouteAndFlagRows("locked", "piece missing", "piece locked");
    }

    // A join that stops, after --yes agreed to replace the target, leaves the old target as it
    // was and nothing of its own.
    void failedJoinKeepsTheOldTarget() {
        QFETCH(QString, route);
        QFETCH(bool, locked);
        // 2500 bytes, so three pieces, no checksum and no hash list.
        const QString set = SplitFresh(QStringLiteral("orig"), RandomBytes(2500, 27),
                                       {QStringLiteral("--size"), QStringLiteral("1000")});
        QVERIFY(!set.isEmpty());
        const QString piece = set + PieceName(QStringLiteral("orig"), 2);
        const QString output = TestEnvironment().NewFolder(QStringLiteral("output"));
        const QByteArray old = RandomBytes(1234, 28);
        // An old target of 1234 bytes that the join's --yes agrees to replace.
        WriteTestFile(output + QStringLiteral("orig"), old);
        // O_CLOEXEC keeps this descriptor out of the child process, so only the test holds it.
        const int holder = ::open(QFile::encodeName(piece).constData(), O_RDONLY | O_CLOEXEC);
        // For the locked row, piece 2 gets an exclusive flock. Otherwise it is removed while the
        // test still holds it open. The operator `?:` picks one of the two, and both must succeed.
        QVERIFY(holder >= 0 && (locked ? ::flock(holder, LOCK_EX) == 0 : QFile::remove(piece)));

        const TCliRun run = RunCli({QStringLiteral("join"), QStringLiteral("--yes"), route,
                                    set + QStringLiteral("orig.qvx"), output});
        ::close(holder);
        VERIFY_EXIT(run, 1);
        // Exactly the old file is left: no new output and no build file.
        QCOMPARE(Listing(output), QStringList{QStringLiteral("orig 1234")});
        // The old target's bytes are unchanged.
        QVERIFY(ReadTestFile(output + QStringLiteral("orig")) == old);
    }

    void twoJoinsAtOnce_data() {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("no target yet") << false;
        QTest::newRow("an old target") << true;
    }

    // Two real joins into one folder, the second run whole while the first is frozen in the
    // middle of its copy: the target ends up holding the whole file, whoever wins, and neither
    // leaves a build behind.
    void twoJoinsAtOnce() {
        QFETCH(bool, targetExists);
        const QString set = TestEnvironment().NewFolder(QStringLiteral("race"));
        // 64 MiB takes long enough to copy that the first join can be frozen in the middle.
        const qint64 size = 64 * 1024 * 1024;
        const QByteArray head = RandomBytes(4096, 29);
        // 4096 random bytes, then resize fills the rest with zeros, sparse where the file system
        // allows. The check at the end relies on this shape.
        WriteTestFile(set + QStringLiteral("r.1__"), head);
        QVERIFY(QFile::resize(set + QStringLiteral("r.1__"), size));
        // One piece, checksum 0, source name r.bin.
        WriteTestFile(set + QStringLiteral("r.qvx"),
                      DescriptorBytes(QStringLiteral("r"), QStringLiteral("r.bin"), 1, 0));
        const QString output = TestEnvironment().NewFolder(QStringLiteral("output"));
        if (targetExists)
            WriteTestFile(output + QStringLiteral("r.bin"), "old");
        // --yes lets each join replace whatever r.bin it finds. --direct builds in the output
        // folder, where the test can watch it.
        const QStringList join = {QStringLiteral("join"), QStringLiteral("--yes"),
                                  QStringLiteral("--direct"), set + QStringLiteral("r.qvx"),
                                  output};

        QProcess first;
        QVERIFY(StartCli(first, join));
        // Frozen once a file it writes in the output folder holds part of the join.
        const QStringList before = Listing(output);
        // True once a file in the output folder is larger than 0 but smaller than 64 MiB and is
        // not the old target: the first join's file being built.
        const auto writing = [&] {
            for (const QFileInfo& entry : QDir(output).entryInfoList(QDir::Files))
                if (entry.size() > 0 && entry.size() < size &&
                    !before.contains(
                        QStringLiteral("%1 %2").arg(entry.fileName()).arg(entry.size())))
                    return true;
            return false;
        };
        PollWhileRunning(first, writing);
        // SIGSTOP freezes the first join wherever it is.
        QVERIFY(::kill(pid_t(first.processId()), SIGSTOP) == 0);
        // If nothing half-written is visible after the freeze, the first join either finished or
        // never got going. The test then resumes it, waits, and skips.
        if (!writing()) {
            ::kill(pid_t(first.processId()), SIGCONT);
            first.waitForFinished(kTimeoutMs);
            QSKIP("the first join ended before it could be stopped in the middle");
        }
        // The second join runs from start to end while the first stays frozen.
        const TCliRun second = RunCli(join);
        ::kill(pid_t(first.processId()), SIGCONT);
        QVERIFY(first.waitForFinished(kTimeoutMs));
        const QString firstErr = QString::fromUtf8(first.readAllStandardError());

        // At least one join must succeed. The other may end either way.
        QVERIFY2(firstErr.endsWith(QStringLiteral("Join: Executed.\n")) ||
                     second.err.endsWith(QStringLiteral("Join: Executed.\n")),
                 qPrintable(firstErr + second.err));
        // Only r.bin is left, at its full size, so neither join left its build behind.
        QCOMPARE(Listing(output), QStringList{QStringLiteral("r.bin %1").arg(size)});
        const QByteArray joined = ReadTestFile(output + QStringLiteral("r.bin"));
        // At least size - 4096 zero bytes, because the random head may contain zeros too.
        QVERIFY(joined.startsWith(head) && joined.count('\0') >= size - 4096 &&
                joined.size() == size);
    }

    void hostileDescriptor_data() {
        QTest::addColumn<QByteArray>("baseName");
        QTest::addColumn<QByteArray>("sourceName");
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<QString>("route");
        for (const char* route : {"--direct", "--via-temp"}) {
            // The count defaults to 1. A piece named base + ".1__" is made for every row, so only
            // the names or the count can stop the join.
            auto row = [route](const char* name, QByteArray base, QByteArray source,
                               QByteArray count = "1") {
                QTest::addRow("%s %s", name, route)
                    << base << source << count << QString::fromLatin1(route);
            };
            row("source up a folder", "x", "../escaped");
            row("source two folders up", "x", "../../escaped");
            // @ABS@ is replaced in the test with an absolute path inside the container.
            row("absolute source", "x", "@ABS@");
            row("source in a subfolder", "x", "a/b");
            row("empty source", "x", "");
            row("source ..", "x", "..");
            row("base ..", "..", "ok.bin");
            row("empty base", "", "ok.bin");
            row("base in a subfolder", "../x", "ok.bin");
            // A lenient decoder reads these as "x\uFFFD", whose piece is there.
            row("base not UTF-8", "x\xff", "ok.bin");
            row("source not UTF-8", "x", "ok\xff.bin");
            // Counts below 1, past the 999 limit, and at the largest 32-bit integer.
            row("count -1", "x", "ok.bin", "-1");
            row("count 1000", "x", "ok.bin", "1000");
            row("count 2147483647", "x", "ok.bin", "2147483647");
        }
    }

    // A descriptor from elsewhere must not make the join write outside the destination.
    void hostileDescriptor() {
        QFETCH(QByteArray, baseName);
        QFETCH(QByteArray, sourceName);
        QFETCH(QByteArray, count);
        QFETCH(QString, route);
        // Everything lives in the container: the set, the destination and the working folder. One
        // listing therefore shows any write that went outside the destination.
        const QString container = TestEnvironment().NewFolder(QStringLiteral("hostile"));
        const QString set = container + QStringLiteral("set/");
        // The destination is two levels below the container's parent. "../escaped" from there
        // lands in the container, and "../../escaped" lands in the container's parent.
        const QString destination = container + QStringLiteral("destination/");
        // The program runs in cwd/, so a name resolved against the working folder would also land
        // in the container.
        const QString workingDir = container + QStringLiteral("cwd/");
        QVERIFY(QDir().mkpath(destination) && QDir().mkpath(workingDir));
        // The absolute name then points at container/absolute.
        sourceName.replace("@ABS@", (container + QStringLiteral("absolute")).toUtf8());
        const QString descriptor = set + QStringLiteral("x.qvx");
        // Written by hand, because DescriptorBytes cannot carry bytes that are not UTF-8 or a
        // count such as -1.
        WriteTestFile(descriptor,
                      baseName + "\r\n" + sourceName + "\r\n" + count + "\r\n0\r\n95\r\n");
        // The piece the descriptor names is there, so only the names can stop the join.
        WriteTestFile(set + QString::fromUtf8(baseName) + QStringLiteral(".1__"), "piece");
        // The container's parent, resolved, for the "../../escaped" case.
        const QString parent = QFileInfo(container + QStringLiteral("..")).canonicalFilePath();
        const QStringList parentBefore = QDir(parent).entryList(QDir::AllEntries | QDir::Hidden);
        // Taken after the piece exists, so only what the join does shows up as a difference.
        const QStringList before = Listing(container);

        const TCliRun run =
            RunCli({QStringLiteral("join"), route, descriptor, destination}, workingDir);
        VERIFY_EXIT(run, 1);
        // Each of these descriptors is refused as invalid, exit 1.
        QCOMPARE(run.err, QStringLiteral("Error: Invalid File: ") + descriptor + QLatin1Char('\n'));
        QCOMPARE(Listing(container), before);
        QCOMPARE(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden), parentBefore);
    }

    void nameNotUtf8_data() {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("split") << QStringList{"split", "--size", "1K", "--direct"}
                               << QByteArray("a\xff");
        QTest::newRow("crc32") << QStringList{"crc32"} << QByteArray("a\xff");
        QTest::newRow("join") << QStringList{"join", "--direct"} << QByteArray("s\xff.qvx");
        QTest::newRow("info") << QStringList{"info"} << QByteArray("s\xff.qvx");
    }

    // A name whose bytes are not UTF-8 is refused: decoded leniently it would become "a\uFFFD",
    // the name of another file, which is there.
    void nameNotUtf8() {
        QFETCH(QStringList, command);
        QFETCH(QByteArray, name);
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("bytes"));
        // "a" followed by U+FFFD, the character a lenient decoder puts in place of the 0xFF byte.
        // This file is the one a wrong decoding would open.
        WriteTestFile(dir + QString::fromUtf8("a\uFFFD"), RandomBytes(2500, 24));
        // A descriptor under the lenient name, with its piece, so a join or info on the wrong name
        // would find a working set.
        WriteTestFile(dir + QString::fromUtf8("s\uFFFD.qvx"),
                      DescriptorBytes(QString::fromUtf8("a\uFFFD"), QStringLiteral("s.bin"), 1, 0));
        WriteTestFile(dir + QString::fromUtf8("a\uFFFD.1__"), "piece");
        // Creates an empty file with the raw name itself, so the refusal cannot come from a
        // missing file.
        QVERIFY(::close(::open((QFile::encodeName(dir) + name).constData(), O_CREAT | O_WRONLY,
                               0600)) == 0);
        const QStringList before = Listing(dir);
        // The raw name reaches the program as bytes through the shell. A QString argument could
        // not carry 0xFF unchanged.
        const TCliRun run = RunCliWithRawName(command, name, dir);
        VERIFY_EXIT(run, 1);
        // fromLatin1 turns byte 0xFF into U+00FF, which the replace spells as the four characters
        // \xFF, the form the message shows.
        QCOMPARE(run.err, QStringLiteral("Error: The name \"%1\" is not valid UTF-8; it cannot be "
                                         "opened without opening another file in its place.\n")
                              .arg(QString::fromLatin1(name).replace(QChar(0xFF), "\\xFF")));
        QCOMPARE(run.out, QString());
        // Neither the raw file nor the file under the lenient name was touched.
        QCOMPARE(Listing(dir), before);
    }

    void pipeAsDescriptor_data() {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("info") << QStringList{"info"};
        QTest::newRow("join --direct") << QStringList{"join", "--direct"};
        QTest::newRow("join --via-temp") << QStringList{"join", "--via-temp"};
    }

    // A pipe given as the descriptor is refused at once, not waited on for a writer.
    void pipeAsDescriptor() {
        QFETCH(QStringList, command);
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("pipe"));
        const QString pipe = dir + QStringLiteral("p.qvx");
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        // Appends to the fetched copy of `command`, so each row's list ends with the pipe.
        const TCliRun run = RunCli(command << pipe);
        VERIFY_EXIT(run, 1);
        QCOMPARE(run.err,
                 QStringLiteral("Error: Cannot open file %1: not a regular file\n").arg(pipe));
        // The fifo is still there and is listed with size 0. Nothing else was made.
        QCOMPARE(Listing(dir), QStringList{QStringLiteral("p.qvx 0")});
    }

    void refusedSourceName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("reason");
        for (const char* route : {"--direct", "--via-temp"}) {
            // A line break in a name is refused on both routes.
            QTest::addRow("line break %s", route)
                << "a\nb.txt" << false << QString::fromLatin1(route) << "holds a line break";
            // A double quote is refused only when a batch file is asked for. unusualNameRoundTrip
            // shows that the same name splits without --batch.
            QTest::addRow("double quote with batch %s", route)
                << "say \"hi\".txt" << true << QString::fromLatin1(route)
                << "cannot be written to a batch file";
        }
    }

    // A name the set could not store stops the split before the first piece.
    void refusedSourceName() {
        QFETCH(QString, name);
        QFETCH(bool, batch);
        QFETCH(QString, route);
        QFETCH(QString, reason);
        const QString source = TestEnvironment().NewFolder(QStringLiteral("source")) + name;
        WriteTestFile(source, RandomBytes(3000, 51));
        const QString destination = TestEnvironment().NewFolder(QStringLiteral("set"));
        QStringList arguments = {QStringLiteral("split"),
                                 QStringLiteral("--size"),
                                 QStringLiteral("1000"),
                                 route,
                                 source,
                                 destination};
        // --batch goes right after the command.
        if (batch)
            arguments.insert(1, QStringLiteral("--batch"));
        const TCliRun run = RunCli(arguments);
        VERIFY_EXIT(run, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("Error: The name \"")) &&
                     run.err.contains(reason) && !run.err.contains(QStringLiteral("Executed")),
                 qPrintable(run.err));
        // The destination is still empty, so the refusal came before the first piece.
        QCOMPARE(Listing(destination), QStringList());
    }

    void unusualNameRoundTrip_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("double quote") << QStringLiteral("say \"hi\".txt");
        QTest::newRow("Cyrillic and CJK") << QString::fromUtf8("Отчёт 報告.tar.gz");
        QTest::newRow("leading dashes and blanks") << QStringLiteral("--  odd name .bin");
    }

    void unusualNameRoundTrip() {
        QFETCH(QString, name);
        // 2100 bytes in 1K pieces gives 1024, 1024 and 52.
        const QByteArray content = RandomBytes(2100, 61);
        const QString set =
            SplitFresh(name, content,
                       {QStringLiteral("--size"), QStringLiteral("1K"),
                        QStringLiteral("--checksum"), QStringLiteral("--via-temp")});
        QVERIFY(!set.isEmpty());
        // Dots are removed as the program does, for example "Отчёт 報告.tar.gz" becomes "Отчёт
        // 報告targz" and "--  odd name .bin" becomes "--  odd name bin".
        const QString base = QString(name).remove(QLatin1Char('.'));
        const QString descriptor = set + base + QStringLiteral(".qvx");
        // The descriptor keeps the source name exactly as it was, quote, scripts and blanks
        // included.
        QCOMPARE(ReadTestFile(descriptor), DescriptorBytes(base, name, 3, ZlibCrc(content)));
        QCOMPARE(QFileInfo(set + PieceName(base, 3)).size(), 52);

        const QString outputDir = TestEnvironment().NewFolder(QStringLiteral("joined"));
        // The join runs inside the set with the relative descriptor name after "--", so a base
        // name starting with dashes cannot be taken for an option.
        const TCliRun run = RunCli({QStringLiteral("join"), QStringLiteral("--direct"),
                                    QStringLiteral("--"), base + QStringLiteral(".qvx"), outputDir},
                                   set);
        VERIFY_EXIT(run, 0);
        // One file with the exact original name and 2100 bytes.
        QCOMPARE(Listing(outputDir), QStringList{name + QStringLiteral(" 2100")});
        QVERIFY(ReadTestFile(outputDir + name) == content);
    }

    void info_data() {
        QTest::addColumn<bool>("checksum");
        // An existing comment covers this column.
        QTest::addColumn<bool>("highBit"); // the stored decimal is negative
        // 0 removes nothing. Otherwise it is the number of the piece taken away.
        QTest::addColumn<int>("removedPiece");
        // A CRC below 0x10000000, whose eight hex digits begin with 0, so info must pad.
        QTest::newRow("checksum with a leading zero digit") << true << false << 0;
        // A CRC of 0x80000000 or more, which DescriptorBytes writes as a negative decimal, so info
        // must read it back as unsigned.
        QTest::newRow("checksum with the high bit") << true << true << 0;
        QTest::newRow("no checksum") << false << false << 0;
        QTest::newRow("piece missing") << true << true << 2;
    }

    void info() {
        QFETCH(bool, checksum);
        QFETCH(bool, highBit);
        QFETCH(int, removedPiece);
        // Seeds are searched until the CRC falls in the range the row needs.
        const QByteArray content = ContentWithCrc(2500, [highBit](quint32 crc) {
            return highBit ? crc >= 0x80000000u : crc < 0x10000000u;
        });
        QStringList options = {QStringLiteral("--size"), QStringLiteral("1K")};
        if (checksum)
            options << QStringLiteral("--checksum");
        // 2500 bytes in 1K pieces gives 1024, 1024 and 452, as `sizes` below expects.
        const QString set = SplitFresh(QStringLiteral("f.bin"), content, options);
        QVERIFY(!set.isEmpty());
        if (removedPiece)
            QVERIFY(QFile::remove(set + PieceName(QStringLiteral("fbin"), removedPiece)));

        const TCliRun run = RunCli({QStringLiteral("info"), set + QStringLiteral("fbin.qvx")});
        // A missing piece makes info end with 1, though it still prints the set.
        VERIFY_EXIT(run, removedPiece ? 1 : 0);
        // Each expected line is a pattern. \s+ allows any column spacing, and the anchors added
        // below force whole lines.
        QStringList expectedLines = {
            QStringLiteral("Source name:\\s+f\\.bin"),
            QStringLiteral("Pieces:\\s+3"),
            QStringLiteral("Checksum:\\s+") +
                (checksum ? Hex8(ZlibCrc(content)) : QStringLiteral("none")),
        };
        const qint64 sizes[] = {1024, 1024, 452};
        // For example "\s+fbin\.2__\s+missing" for the removed piece, or "...452 bytes" for piece
        // 3.
        for (int i = 1; i <= 3; ++i)
            expectedLines << QStringLiteral("\\s+fbin\\.%1__\\s+").arg(i) +
                                 (i == removedPiece ? QStringLiteral("missing")
                                                    : QStringLiteral("%1 bytes").arg(sizes[i - 1]));
        for (const QString& line : expectedLines)
            QVERIFY2(run.out.contains(QRegularExpression(QLatin1Char('^') + line + QLatin1Char('$'),
                                                         QRegularExpression::MultilineOption)),
                     qPrintable(line + QStringLiteral(" not in:\n") + run.out));
        // "missing" appears only for the removed piece and nowhere else in the output.
        QCOMPARE(run.out.count(QStringLiteral("missing")), removedPiece ? 1 : 0);
    }

    void controlCharactersAreShown_data() {
        // An existing comment covers this column.
        QTest::addColumn<bool>("numbered"); // a plain numbered set with a .crc, else a descriptor
        QTest::addColumn<QString>("command");
        // Ten rows: five commands, each on both kinds of set.
        for (const bool numbered : {false, true})
            for (const char* command : {"info", "verify", "join", "info --json", "verify --json"})
                QTest::addRow("%s, %s", numbered ? ".crc" : "descriptor", command)
                    << numbered << QString::fromLatin1(command);
    }

    // Names from a descriptor, a .crc or the file system reach the terminal with their control
    // characters shown as \xHH, never raw: ESC and BEL would drive it, CR overwrite the line.
    // JSON carries them as its own escapes, so the names come back whole.
    void controlCharactersAreShown() {
        QFETCH(bool, numbered);
        QFETCH(QString, command);
        // The folder name holds a carriage return and the ESC [2K sequence, which erases a line.
        const QString dir =
            TestEnvironment().NewFolder(QStringLiteral("controls")) + QStringLiteral("a\r\x1b[2K/");
        // The stem holds ESC [2J, which clears the screen.
        const QString stem = QStringLiteral("p\x1b[2Jq");
        // The output name holds BEL, U+009B (a C1 control) and DEL.
        const QString output = QStringLiteral("s\x07") + QChar(0x9B) + QStringLiteral("\x7f.bin");
        QString opened;
        if (numbered) {
            WriteTestFile(dir + stem + QStringLiteral(".001"), "ab");
            // The .crc gives the output name and size 2, matching the two-byte piece.
            WriteTestFile(dir + stem + QStringLiteral(".crc"),
                          "filename=" + output.toUtf8() + "\nsize=2\n");
            opened = dir + stem + QStringLiteral(".001");
        } else {
            WriteTestFile(dir + PieceName(stem, 1), "ab");
            WriteTestFile(dir + stem + QStringLiteral(".qvx"), DescriptorBytes(stem, output, 1, 0));
            opened = dir + stem + QStringLiteral(".qvx");
        }
        // The output name already exists, so a join must ask. With stdin closed, it cancels.
        WriteTestFile(dir + output, "in the way"); // a join asks about it
        // "info --json" becomes two arguments.
        QStringList arguments = command.split(QLatin1Char(' '));
        if (command == QLatin1String("join"))
            arguments << QStringLiteral("--direct");
        const TCliRun run = RunCli(arguments << opened);
        // The join's question is answered Cancel without a terminal.
        VERIFY_EXIT(run, command == QLatin1String("join") ? 4 : 0);
        // Every character on both streams must be printable ASCII, a line feed, or U+00A0 and
        // above. That rules out C0 controls other than the line feed, DEL, and U+0080 to U+009F.
        for (const QString& text : {run.out, run.err})
            for (const QChar c : text)
                QVERIFY2((c >= QChar(0x20) && c < QChar(0x7F)) || c == QLatin1Char('\n') ||
                             c >= QChar(0xA0),
                         qPrintable(QStringLiteral("U+%1 in:\n").arg(c.unicode(), 4, 16) + text));
        if (command.endsWith(QLatin1String("--json"))) {
            QJsonParseError error;
            const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
            QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
            // JSON must carry the names whole: the opened path and the output name come back
            // exactly.
            QCOMPARE(document.value(QStringLiteral("set")).toString(), opened);
            QCOMPARE(document.value(QStringLiteral("sourceName")).toString(), output);
            return;
        }
        // The join's names appear with its question and cancellation on standard error. info and
        // verify print on standard output.
        const QString shown = command == QLatin1String("join") ? run.err : run.out;
        // Controls are shown as \x and two upper-case hex digits, for example CR as \x0D and ESC
        // as \x1B.
        const QString folder = QStringLiteral("a\\x0D\\x1B[2K/");
        const QString shownStem = QStringLiteral("p\\x1B[2Jq");
        // U+009B is shown by its code point, \x9B, not by its two UTF-8 bytes.
        const QString shownOutput = QStringLiteral("s\\x07\\x9B\\x7F.bin");
        // info names the folder and the stem, verify the stem alone, and join the folder with the
        // output name.
        const QString expected = command == QLatin1String("info")     ? folder + shownStem
                                 : command == QLatin1String("verify") ? shownStem
                                                                      : folder + shownOutput;
        // Each command must also show the output name in its escaped form.
        for (const QString& part : {expected, shownOutput})
            QVERIFY2(shown.contains(part), qPrintable(part + QStringLiteral(" not in:\n") + shown));
    }

    void crc32OfFiles() {
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("crc"));
        // Longer than the program's read buffer, so the register carries across reads.
        const QByteArray large = RandomBytes(3 * 1024 * 1024 + 17, 71);
        const QByteArray leadingZero =
            ContentWithCrc(100, [](quint32 crc) { return crc < 0x10000000u; });
        WriteTestFile(dir + QStringLiteral("large.bin"), large);
        WriteTestFile(dir + QStringLiteral("empty"), QByteArray());
        // A name with a non-ASCII letter and a blank, which must come back unchanged after the two
        // spaces.
        WriteTestFile(dir + QString::fromUtf8("zero first ü.bin"), leadingZero);
        // One line per file in argument order: eight hex digits, two spaces and the name as given.
        const QString expected = Hex8(ZlibCrc(large)) + QStringLiteral("  large.bin\n") +
                                 QStringLiteral("00000000  empty\n") + Hex8(ZlibCrc(leadingZero)) +
                                 QString::fromUtf8("  zero first ü.bin\n");
        // Checks the expectation itself: the leading-zero file really has a CRC whose first digit
        // is 0.
        QVERIFY(expected.startsWith(Hex8(ZlibCrc(large))) &&
                Hex8(ZlibCrc(leadingZero)).startsWith(QLatin1Char('0')));

        const TCliRun all = RunCli({QStringLiteral("crc32"), QStringLiteral("large.bin"),
                                    QStringLiteral("empty"), QString::fromUtf8("zero first ü.bin")},
                                   dir);
        VERIFY_EXIT(all, 0);
        QCOMPARE(all.out, expected);
        QCOMPARE(all.err, QString());

        // A missing file in the middle of the list.
        const TCliRun withMissing = RunCli({QStringLiteral("crc32"), QStringLiteral("large.bin"),
                                            QStringLiteral("gone.bin"), QStringLiteral("empty"),
                                            QString::fromUtf8("zero first ü.bin")},
                                           dir);
        // One missing file makes the exit 1, but the other three are still summed.
        VERIFY_EXIT(withMissing, 1);
        // Standard output is the same as when all files were there, so the missing one only adds
        // an error.
        QCOMPARE(withMissing.out, expected);
        // Exactly one error line, for gone.bin.
        QVERIFY2(withMissing.err.startsWith(QStringLiteral("Error: gone.bin: ")) &&
                     withMissing.err.count(QLatin1Char('\n')) == 1,
                 qPrintable(withMissing.err));
    }

    // Only regular files are read: a pipe would hang the command and a device never end.
    void crc32RefusesWhatIsNoFile() {
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("crc"));
        // A fifo, which no writer will ever feed.
        QVERIFY(::mkfifo(QFile::encodeName(dir + QStringLiteral("pipe")).constData(), 0600) == 0);
        WriteTestFile(dir + QStringLiteral("file"), "123456789");
        const TCliRun run = RunCli({QStringLiteral("crc32"), QStringLiteral("pipe"),
                                    QStringLiteral("/dev/zero"), QStringLiteral("file")},
                                   dir);
        VERIFY_EXIT(run, 1);
        // "123456789" has the standard CRC-32 check value cbf43926.
        QCOMPARE(run.out, QStringLiteral("cbf43926  file\n"));
        // One error per refused name, in the order given, while the regular file is still summed.
        QCOMPARE(run.err, QStringLiteral("Error: pipe: Not a regular file\n"
                                         "Error: /dev/zero: Not a regular file\n"));
    }

    // The Language setting reaches the program: its messages come from the German pack.
    void germanMessages() {
        // The child reads this settings file, so every run below speaks German until the settings
        // are reset.
        WriteSettings("Language=100\n");
        // Loads the German pack into this test process to learn the texts the program should
        // print.
        LoadLanguage(100);
        // The captions are printed without their '&', so it is removed here as well.
        const QString splitCaption = LangText(StringId::Split).remove(QLatin1Char('&'));
        const QString joinCaption = LangText(StringId::Join).remove(QLatin1Char('&'));
        const QString executed = LangText(StringId::Executed);
        const QString nothingJoined = LangText(StringId::NothingJoined);
        // A pattern whose %1, %2 and %3 take the piece number, the piece count and the percent.
        const QString pieceLine = LangText(StringId::OperationProgress);
        // Switches this process back to English, so the checks below compare against English.
        LoadLanguage(200);
        // Shows that the German pack really differs here. Otherwise the comparisons below could
        // pass in English.
        QVERIFY(!executed.isEmpty() && executed != QLatin1String("Executed."));
        // The German text is compared with the English one that is loaded again now.
        QVERIFY(!nothingJoined.isEmpty() && nothingJoined != LangText(StringId::NothingJoined));

        const QByteArray content = RandomBytes(2500, 81);
        const QString source =
            TestEnvironment().NewFolder(QStringLiteral("german")) + QStringLiteral("g.bin");
        WriteTestFile(source, content);
        // 2500 bytes in 1K pieces: 1024, 1024 and 452.
        const TCliRun split = RunCli(
            {QStringLiteral("split"), QStringLiteral("--size"), QStringLiteral("1K"), source});
        const QString output = TestEnvironment().NewFolder(QStringLiteral("joined"));
        // The descriptor is written beside the source, because no destination was given to the
        // split.
        const TCliRun join =
            RunCli({QStringLiteral("join"), QFileInfo(source).path() + QStringLiteral("/gbin.qvx"),
                    output});
        // The join's own check speaks the language too: a piece cut short stops it.
        const QString hashed =
            TestEnvironment().NewFolder(QStringLiteral("hashed")) + QStringLiteral("h.bin");
        WriteTestFile(hashed, content);
        const TCliRun hashedSplit =
            RunCli({QStringLiteral("split"), QStringLiteral("--size"), QStringLiteral("1K"),
                    QStringLiteral("--hashes"), hashed});
        // Piece 2 cut to 100 bytes, which the join's check against the hash list must refuse.
        QVERIFY(QFile::resize(QFileInfo(hashed).path() + QStringLiteral("/hbin.2__"), 100));
        const TCliRun refused =
            RunCli({QStringLiteral("join"), QFileInfo(hashed).path() + QStringLiteral("/hbin.qvx"),
                    TestEnvironment().NewFolder(QStringLiteral("refused"))});
        // The settings go back to English before any check, so a failing check cannot leave German
        // for the tests that follow.
        WriteSettings("Language=200\n");
        // The checks come after all four runs, so the German runs happen while the settings are
        // German.
        VERIFY_EXIT(hashedSplit, 0);
        VERIFY_EXIT(refused, 1);
        // The refusal's last line is the German "nothing was joined" text after "Error: ".
        QVERIFY2(
            refused.err.endsWith(QStringLiteral("Error: ") + nothingJoined + QLatin1Char('\n')),
            qPrintable(refused.err));
        VERIFY_EXIT(split, 0);
        QCOMPARE(split.err, splitCaption + QStringLiteral(": ") + executed + QLatin1Char('\n'));
        VERIFY_EXIT(join, 0);
        QCOMPARE(join.err, joinCaption + QStringLiteral(": ") + executed + QLatin1Char('\n'));
        // Each piece's line in a log too, its numbers where the German text puts them.
        QStringList pieceLines;
        // 1024, 2048 and 2500 bytes are shown as 1.0, 2.0 and 2.4 KiB, since 2500 / 1024 ≈ 2.44.
        const char* const done[] = {"1.0 KiB", "2.0 KiB", "2.4 KiB"};
        // Percents are cut down, not rounded: 1024 / 2500 = 40.96 gives 40, and 2048 / 2500 =
        // 81.92 gives 81.
        const int percents[] = {40, 81, 100};
        for (int i = 0; i < 3; ++i)
            pieceLines << pieceLine.arg(i + 1).arg(3).arg(percents[i]) +
                              QStringLiteral(" (%1 / 2.4 KiB)").arg(QLatin1String(done[i]));
        // The German piece lines are still recognised as progress, because IsProgressLine fixes
        // only the bracketed tail.
        QCOMPARE(join.progress, pieceLines);
    }

    // --yes says Yes once per question: when deleting or replacing fails (a read-only disk),
    // the question that comes back is answered Cancel instead of looping for ever.
    void yesOnAReadOnlyDiskEnds_data() {
        QTest::addColumn<QString>("route");
        QTest::newRow("direct") << "--direct";
        QTest::newRow("via temp") << "--via-temp";
    }
    void yesOnAReadOnlyDiskEnds() {
        QFETCH(QString, route);
        const QString disk = TestEnvironment().NewFolder(QStringLiteral("readonly"));
        const QByteArray mountPoint = QFile::encodeName(disk);
        // A 1 MiB tmpfs, so that it can be remounted read-only. It is skipped where mounting is
        // not allowed.
        if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=1m") != 0)
            QSKIP("mounting a tmpfs is not allowed here");
        const QString source =
            TestEnvironment().NewFolder(QStringLiteral("src")) + QStringLiteral("r.bin");
        // 7 bytes in pieces of 3 gives 3, 3 and 1, plus the descriptor: an old set for the second
        // split to meet.
        WriteTestFile(source, "old set");
        const TCliRun first =
            RunCli({QStringLiteral("split"), QStringLiteral("--size"), QStringLiteral("3"),
                    QStringLiteral("--direct"), source, disk});
        VERIFY_EXIT(first, 0);
        // The result is kept and checked after the unmount, so a failure cannot leave the tmpfs
        // mounted.
        const bool readOnly =
            ::mount(nullptr, mountPoint.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        // The second split meets the old set's files and must replace them on a disk that refuses.
        const TCliRun run = RunCli({QStringLiteral("split"), QStringLiteral("--yes"), route,
                                    QStringLiteral("--size"), QStringLiteral("3"), source, disk});
        ::umount2(mountPoint.constData(), MNT_DETACH);
        QVERIFY(readOnly);
        VERIFY_EXIT(run, 1);
        // The run is reported as a failure, exit 1, and not as a cancellation.
        QVERIFY2(!run.err.contains(QStringLiteral("Canceled by user!")), qPrintable(run.err));
        // The read-only error appears exactly once, so the question did not come round again and
        // again.
        QCOMPARE(run.err.count(QStringLiteral("Read-only file system")), 1);
    }

    // A failure says what failed and where, ends with status 1 and is never passed off as a
    // cancellation; "Executed." comes only once every file is written.
    void failuresNameWhatAndWhere_data() {
        // An existing comment covers this column.
        QTest::addColumn<QStringList>("arguments"); // @DIR@ is a fresh folder with data.bin
        QTest::addColumn<QString>("blocked");       // a folder made where a file goes
        QTest::addColumn<QString>("err");
        QTest::newRow("missing source")
            << QStringList{"split", "--size", "10", "@DIR@gone.bin"} << ""
            << "Error: Cannot open file @DIR@gone.bin: No such file or directory\n";
        // 25 bytes in pieces of 10 gives three pieces, but a folder named databin.sha256 is in the
        // way of the hash list.
        QTest::newRow("hash list cannot be written")
            << QStringList{"split", "--direct", "--size", "10", "--hashes", "@DIR@data.bin"}
            << "databin.sha256"
            << "Error: Cannot create file @DIR@databin.sha256: Is a directory\n";
    }
    void failuresNameWhatAndWhere() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, blocked);
        QFETCH(QString, err);
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("fail"));
        WriteTestFile(dir + QStringLiteral("data.bin"), RandomBytes(25, 3));
        if (!blocked.isEmpty())
            QVERIFY(QDir().mkpath(dir + blocked));
        // Every argument gets the fresh folder in place of @DIR@.
        for (QString& argument : arguments)
            argument.replace(QStringLiteral("@DIR@"), dir);
        const TCliRun run = RunCli(arguments);
        VERIFY_EXIT(run, 1);
        // The expected message gets the same substitution, so it names the full path.
        QCOMPARE(run.err, QString(err).replace(QStringLiteral("@DIR@"), dir));
    }

    // Split to A: needs a medium mounted at the DriveA folder.
    void toDriveA() {
        const QString drive = TestEnvironment().NewFolder(QStringLiteral("floppy"));
        // DriveA points at a fresh, empty folder, with English kept alongside.
        WriteSettings("Language=200\nDriveA=" + drive.toUtf8() + "\n");
        const QString source =
            TestEnvironment().NewFolder(QStringLiteral("src")) + QStringLiteral("a.bin");
        // 13 bytes, less than 1K, so one piece and a descriptor.
        WriteTestFile(source, "to the floppy");
        const QStringList split = {QStringLiteral("split"),    QStringLiteral("--to-a"),
                                   QStringLiteral("--direct"), QStringLiteral("--size"),
                                   QStringLiteral("1K"),       source};
        // An ordinary folder with nothing mounted on it is not a medium.
        const TCliRun empty = RunCli(split);
        VERIFY_EXIT(empty, 1);
        QCOMPARE(empty.err, QStringLiteral("Error: No medium found\n"));
        // That first refusal left the folder empty.
        QVERIFY(QDir(drive).isEmpty());
        const QByteArray mountPoint = QFile::encodeName(drive);
        // Mounting a tmpfs makes the folder a mount point. The settings are reset before skipping,
        // so DriveA does not outlive the test.
        if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=1m") != 0) {
            WriteSettings("Language=200\n");
            QSKIP("mounting a tmpfs is not allowed here");
        }
        const TCliRun inserted = RunCli(split);
        // The files are listed while the tmpfs is still mounted. Afterwards the folder would be
        // the empty one beneath it again.
        const QStringList written = QDir(drive).entryList(QDir::Files);
        ::umount2(mountPoint.constData(), MNT_DETACH);
        // Reset before the checks, so a failing check cannot leave DriveA in the settings.
        WriteSettings("Language=200\n");
        VERIFY_EXIT(inserted, 0);
        QCOMPARE(written, (QStringList{QStringLiteral("abin.1__"), QStringLiteral("abin.qvx")}));
    }

    void terminationSignalsCancel_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("signal");
        // Three rows per signal. There is no row for a direct split.
        for (const auto& [name, signal] : {std::pair{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}}) {
            QTest::addRow("split --via-temp, %s", name) << "split"
                                                        << "--via-temp" << signal;
            QTest::addRow("join --via-temp, %s", name) << "join"
                                                       << "--via-temp" << signal;
            QTest::addRow("join --direct, %s", name) << "join"
                                                     << "--direct" << signal;
        }
    }

    // SIGTERM and SIGHUP in the middle of a copy end the program as Ctrl-C does: cancelled, and
    // its unfinished file is gone, from the temporary directory and from the destination.
    void terminationSignalsCancel() {
        QFETCH(QString, command);
        QFETCH(QString, route);
        QFETCH(int, signal);
        // Sparse, so that it costs nothing unless the copy runs on.
        const qint64 size = 256 * 1024 * 1024;
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("signal"));
        // "start" followed by zeros up to 256 MiB, sparse where possible.
        WriteTestFile(dir + QStringLiteral("s.1__"), "start");
        QVERIFY(QFile::resize(dir + QStringLiteral("s.1__"), size));
        // One piece, s.1__, with checksum 0 and source name s.bin.
        WriteTestFile(dir + QStringLiteral("s.qvx"),
                      DescriptorBytes(QStringLiteral("s"), QStringLiteral("s.bin"), 1, 0));
        const QString output = TestEnvironment().NewFolder(QStringLiteral("output"));
        // The split cuts s.1__ itself into one 256M piece. The join rebuilds s.bin from the
        // descriptor. Either way one large file is copied.
        const QStringList arguments =
            command == QLatin1String("split")
                ? QStringList{command, QStringLiteral("--size"),      QStringLiteral("256M"),
                              route,   dir + QStringLiteral("s.1__"), output}
                : QStringList{command, route, dir + QStringLiteral("s.qvx"), output};

        QProcess process;
        QVERIFY(StartCli(process, arguments));
        // A direct build happens in the output folder, a via-temp build in TMPDIR. That is where
        // to look for it.
        const QString building = route == QLatin1String("--direct")
                                     ? output
                                     : qEnvironmentVariable("TMPDIR") + QLatin1Char('/');
        // Waits until a Qvx* file holds some data, so the signal lands in the middle of the copy.
        PollWhileRunning(process, [&] {
            for (const QFileInfo& entry : QDir(building).entryInfoList({QStringLiteral("Qvx*")}))
                if (entry.size() > 0)
                    return true;
            return false;
        });
        // Sent whether or not the build was seen. The checks below catch a run that ended too
        // soon.
        QVERIFY(::kill(pid_t(process.processId()), signal) == 0);
        QVERIFY(process.waitForFinished(kTimeoutMs));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // The program must exit normally with 4, the cancellation status, not die from the signal.
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 4,
                 qPrintable(err));
        // Only the cancellation message: the one piece never finished, so no progress line was
        // printed.
        QCOMPARE(err, QStringLiteral("Tessaloom: Canceled by user!\n"));
        // The destination is empty. cleanup checks TMPDIR for the via-temp rows.
        QCOMPARE(Listing(output), QStringList());
    }

    void reportsWithoutTerminal_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("quiet");
        for (const char* route : {"--direct", "--via-temp"})
            for (const bool quiet : {false, true})
                QTest::addRow("%s%s", route, quiet ? ", -q" : "") << route << quiet;
    }

    // stderr is a pipe here: a plain line for each finished piece and no redrawing, then the
    // summary on stdout. With -q neither, nor "Executed.".
    void reportsWithoutTerminal() {
        QFETCH(QString, route);
        QFETCH(bool, quiet);
        // 3 MiB + 5 bytes in 1M pieces gives three pieces of 1 MiB and one of 5 bytes.
        const QByteArray content = RandomBytes(3 * 1024 * 1024 + 5, 91);
        const QString sourceDir = TestEnvironment().NewFolder(QStringLiteral("progress"));
        WriteTestFile(sourceDir + QStringLiteral("big.bin"), content);
        const QString set = TestEnvironment().NewFolder(QStringLiteral("set"));
        QStringList options{route};
        if (quiet)
            options << QStringLiteral("-q");
        // -cs 1M bundles --checksum with the size. The options, -q included, go to both split and
        // join.
        const TCliRun split = RunCli(
            QStringList{QStringLiteral("split"), QStringLiteral("-cs"), QStringLiteral("1M")} +
            options + QStringList{sourceDir + QStringLiteral("big.bin"), set});
        VERIFY_EXIT(split, 0);
        const QString output = TestEnvironment().NewFolder(QStringLiteral("joined"));
        const TCliRun join = RunCli(QStringList{QStringLiteral("join")} + options +
                                    QStringList{set + QStringLiteral("bigbin.qvx"), output});
        VERIFY_EXIT(join, 0);
        QVERIFY(ReadTestFile(output + QStringLiteral("big.bin")) == content);
        // No carriage return at all, so nothing was redrawn on the pipe.
        for (const TCliRun* run : {&split, &join})
            QVERIFY2(!run->err.contains(QLatin1Char('\r')), qPrintable(run->err));
        const QString crc = Hex8(ZlibCrc(content));
        // With -q both streams stay empty, and so does the progress list.
        if (quiet) {
            for (const TCliRun* run : {&split, &join}) {
                QCOMPARE(run->progress, QStringList());
                QCOMPARE(run->err, QString());
                QCOMPARE(run->out, QString());
            }
            return;
        }
        // Percents are cut down: 1 MiB of 3 MiB + 5 bytes is 33.3 % and gives 33, 2 MiB gives 66,
        // and 3 MiB gives 99 even though the total shows as 3.0 MiB. Only the last piece reaches
        // 100.
        const QStringList pieces = {
            QStringLiteral("Piece 1 of 4, 33 % (1.0 MiB / 3.0 MiB)"),
            QStringLiteral("Piece 2 of 4, 66 % (2.0 MiB / 3.0 MiB)"),
            QStringLiteral("Piece 3 of 4, 99 % (3.0 MiB / 3.0 MiB)"),
            QStringLiteral("Piece 4 of 4, 100 % (3.0 MiB / 3.0 MiB)"),
        };
        QCOMPARE(split.progress, pieces);
        // The join reports each piece with the same lines as the split.
        QCOMPARE(join.progress, pieces);
        QCOMPARE(split.err, QStringLiteral("Split: Executed.\n"));
        QCOMPARE(join.err, QStringLiteral("Join: Executed.\n"));
        // The split's summary names the piece size and the CRC. The join's summary says the CRC
        // was checked.
        QCOMPARE(split.out,
                 QStringLiteral("Split big.bin into 4 pieces of 1 MiB in %1, CRC-32 %2\n")
                     .arg(set.chopped(1), crc));
        QCOMPARE(join.out,
                 QStringLiteral("Joined big.bin from 4 pieces into %1, CRC-32 %2 checked\n")
                     .arg(output.chopped(1), crc));
    }

    void progressOnTerminal_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("quiet");
        for (const char* command : {"split", "join"})
            for (const bool quiet : {false, true})
                QTest::addRow("%s%s", command, quiet ? " -q" : "") << command << quiet;
    }

    // On a terminal one line is drawn over itself for the whole operation, at most ten times a
    // second, and cleared before the closing message; the summary follows. With -q the
    // terminal stays empty.
    void progressOnTerminal() {
        QFETCH(QString, command);
        QFETCH(bool, quiet);
        // Sparse, so that it costs little but takes long enough to be drawn a few times.
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("terminal"));
        WriteTestFile(dir + QStringLiteral("s.bin"), "start");
        // 512 MiB, sparse where possible. With 64M pieces that makes 8 pieces.
        QVERIFY(QFile::resize(dir + QStringLiteral("s.bin"), 512 * 1024 * 1024));
        const QString set = TestEnvironment().NewFolder(QStringLiteral("set"));
        const QStringList splitArguments = {QStringLiteral("split"), QStringLiteral("-s"),
                                            QStringLiteral("64M"),   QStringLiteral("--direct"),
                                            QStringLiteral("s.bin"), set};
        QString folder = set;
        // The last piece. Its size below proves that the split reached the end.
        QString made = set + PieceName(QStringLiteral("sbin"), 8);
        QStringList arguments = splitArguments;
        if (command == QLatin1String("join")) {
            // The join's set is made off the terminal first.
            const TCliRun split = RunCli(splitArguments, dir);
            VERIFY_EXIT(split, 0);
            // s.bin goes away, so the join can write it back without asking a question.
            QVERIFY(QFile::remove(dir + QStringLiteral("s.bin")));
            folder = dir;
            made = dir + QStringLiteral("s.bin");
            arguments = {command, QStringLiteral("--direct"), set + QStringLiteral("sbin.qvx"),
                         dir};
        }
        if (quiet)
            arguments.insert(1, QStringLiteral("-q"));
        const TTerminalRun run = RunCliOnTerminal(arguments, dir);
        QVERIFY2(run.problem.isEmpty() && run.exitCode == 0, qPrintable(Describe(run, 0)));
        // 64 MiB for the last piece, or the whole 512 MiB for the joined file, so the run finished
        // its work.
        QCOMPARE(QFileInfo(made).size(),
                 command == QLatin1String("split") ? 64 * 1024 * 1024 : 512 * 1024 * 1024);
        if (quiet) {
            // With -q the terminal receives nothing at all.
            QCOMPARE(run.screen, QByteArray());
            return;
        }
        const QByteArray screen = run.screen;
        // Each redraw starts with a carriage return and ESC [K, which erases the line, then the
        // line itself.
        const qsizetype draws = screen.count("\r\x1b[KPiece ");
        // At most ten draws a second plus one. For example, a run of 850 ms allows at most 9.
        QVERIFY2(draws >= 1 && draws <= run.elapsedMs / 100 + 1,
                 qPrintable(QStringLiteral("%1 draws in %2 ms").arg(draws).arg(run.elapsedMs)));
        // The first draw must come first on the screen and show piece 1 of 8, a percent, an
        // optional time left, done and total, and the speed.
        static const QRegularExpression firstDraw(QStringLiteral(
            "^\r\x1b\\[KPiece 1 of 8, \\d+ %(, .+ left)? \\(\\d+(\\.\\d)? [KMG]?i?B / 512\\.0 "
            "MiB, \\d+(\\.\\d)? [KMG]?i?B/s\\)"));
        QVERIFY2(firstDraw.match(QString::fromUtf8(screen)).hasMatch(),
                 qPrintable(Describe(run, 0)));
        // The terminal turns each line feed into a carriage return and line feed, so the closing
        // lines end in \r\n.
        const QString closing =
            command == QLatin1String("split")
                ? QStringLiteral(
                      "Split: Executed.\r\nSplit s.bin into 8 pieces of 64 MiB in %1\r\n")
                : QStringLiteral("Join: Executed.\r\nJoined s.bin from 8 pieces into %1\r\n");
        // A final \r ESC [K clears the progress line right before the closing message.
        QVERIFY2(screen.endsWith("\r\x1b[K" + closing.arg(folder.chopped(1)).toUtf8()),
                 qPrintable(Describe(run, 0)));
    }

    void interruptedByCtrlC_data() {
        QTest::addColumn<QString>("route");
        QTest::newRow("direct") << "--direct";
        QTest::newRow("via temp") << "--via-temp";
    }

    // Ctrl-C on the terminal, a SIGINT to the program's process group, in the middle of a
    // large split: exit 130 as shells expect, the finished pieces whole, no descriptor, and
    // nothing left in the temporary folder. Built in place (--direct), the piece being written
    // stays as far as it got, as a cancelled direct split always leaves it.
    void interruptedByCtrlC() {
        QFETCH(QString, route);
        // 256 MiB per piece, 268435456 bytes, and four of them in a 1 GiB sparse file.
        const qint64 pieceSize = 256 * 1024 * 1024;
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("interrupt"));
        WriteTestFile(dir + QStringLiteral("s.bin"), "start");
        QVERIFY(QFile::resize(dir + QStringLiteral("s.bin"), 4 * pieceSize));
        const QString set = TestEnvironment().NewFolder(QStringLiteral("set"));
        // Once the screen shows piece 2, Ctrl-C (byte 0x03) is typed, so piece 1 is already done.
        const TTerminalRun run =
            RunCliOnTerminal({QStringLiteral("split"), QStringLiteral("-s"), QStringLiteral("256M"),
                              route, QStringLiteral("s.bin"), set},
                             dir, "Piece 2 of 4", "\x03");
        // 130 is the status shells report for an interrupt.
        QVERIFY2(run.problem.isEmpty() && run.exitCode == 130, qPrintable(Describe(run, 130)));
        // The progress line is cleared before the cancellation message.
        QVERIFY2(run.screen.endsWith("\r\x1b[KTessaloom: Canceled by user!\r\n"),
                 qPrintable(Describe(run, 130)));
        const QStringList left = Listing(set);
        // At least one piece and fewer than all four. Since every entry must match the piece
        // pattern below, no descriptor was left.
        QVERIFY2(!left.isEmpty() && left.size() < 4, qPrintable(left.join(' ')));
        // On the direct route the last listed piece is the unfinished one. Via the temporary
        // folder every listed piece is whole.
        const qsizetype whole = route == QLatin1String("--direct") ? left.size() - 1 : left.size();
        // The listing is sorted, and the numbers here have one digit, so entry i is piece i + 1.
        for (qsizetype i = 0; i < left.size(); ++i)
            QVERIFY2(QRegularExpression(
                         QStringLiteral("^sbin\\.%1__ %2$")
                             .arg(i + 1)
                             .arg(i < whole ? QString::number(pieceSize) : QStringLiteral("\\d+")))
                         .match(left[i])
                         .hasMatch(),
                     qPrintable(left.join(' ')));
    }

    void questionOnTerminal_data() {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<int>("exitCode");
        // "n" and Enter answer No. Ctrl-C interrupts the question instead.
        QTest::newRow("No") << QByteArray("n\n") << 4;
        QTest::newRow("Ctrl-C") << QByteArray("\x03") << 130;
    }

    // A question on the terminal answered No ends with 4; Ctrl-C at the question with 130.
    // Either way the file in the way is kept.
    void questionOnTerminal() {
        QFETCH(QByteArray, typed);
        QFETCH(int, exitCode);
        // 2500 bytes, so q.bin is rebuilt from three pieces.
        const TCheckedSet set = SplitChecked(QStringLiteral("q.bin"), 2500, {});
        QVERIFY(!set.dir.isEmpty());
        const QString output = TestEnvironment().NewFolder(QStringLiteral("output"));
        // The joined file's name is already taken, so the join must ask.
        WriteTestFile(output + QStringLiteral("q.bin"), "in the way");
        // The answer is typed once the prompt ends with "[n]o? ".
        const TTerminalRun run = RunCliOnTerminal(
            {QStringLiteral("join"), QStringLiteral("--direct"), set.Descriptor(), output}, output,
            "[n]o? ", typed);
        QVERIFY2(run.problem.isEmpty() && run.exitCode == exitCode,
                 qPrintable(Describe(run, exitCode)));
        // Both answers end with the cancellation message.
        QVERIFY2(run.screen.endsWith("Tessaloom: Canceled by user!\r\n"),
                 qPrintable(Describe(run, exitCode)));
        // The file in the way keeps its bytes.
        QCOMPARE(ReadTestFile(output + QStringLiteral("q.bin")), QByteArray("in the way"));
    }

    void destinationFolders_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("destination"); // below the test's folder
        QTest::addColumn<bool>("parents");
        // An existing comment explains this column.
        QTest::addColumn<QString>("refusal"); // what the parent is called in it; empty: made
        for (const char* command : {"split", "join"}) {
            auto row = [&](const char* name, const char* destination, bool parents,
                           const char* refusal) {
                QTest::addRow("%s, %s", command, name)
                    << command << destination << parents << refusal;
            };
            // Five rows per command: an existing folder, one new level, a mistyped parent, two
            // missing levels, and the same with --parents.
            row("existing folder", "out", false, "");
            row("new folder in an existing one", "out/new", false, "");
            row("mistyped parent", "ot/new", false, "ot/");
            row("two folders missing", "out/a/b", false, "out/a/");
            row("--parents", "ot/a/b", true, "");
        }
    }

    // A missing destination folder is made as mkdir makes one: only in a folder that exists,
    // unless --parents asks for the whole path. A mistyped path is refused, naming it, and
    // nothing is made.
    void destinationFolders() {
        QFETCH(QString, command);
        QFETCH(QString, destination);
        QFETCH(bool, parents);
        QFETCH(QString, refusal);
        // 2500 bytes, so the pieces hold 1000, 1000 and 500.
        const TCheckedSet set = SplitChecked(QStringLiteral("d.bin"), 2500, {});
        QVERIFY(!set.dir.isEmpty());
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("destinations"));
        // Only "out" exists, so "ot" stands for a mistyped path.
        QVERIFY(QDir().mkpath(dir + QStringLiteral("out")));
        QStringList arguments =
            command == QLatin1String("split")
                ? QStringList{command, QStringLiteral("-s"), QStringLiteral("1000"),
                              set.dir + QStringLiteral("d.bin")}
                : QStringList{command, set.Descriptor()};
        // The source is written into the set folder for the split rows, because SplitChecked kept
        // its source elsewhere.
        if (command == QLatin1String("split"))
            WriteTestFile(set.dir + QStringLiteral("d.bin"), set.content);
        arguments << dir + destination;
        if (parents)
            arguments.insert(1, QStringLiteral("--parents"));
        const TCliRun run = RunCli(arguments);
        // The destination as the message names it, with a trailing slash.
        const QString made = dir + destination + QLatin1Char('/');
        if (!refusal.isEmpty()) {
            VERIFY_EXIT(run, 1);
            // The message names the destination and the first parent that does not exist.
            QCOMPARE(run.err,
                     QStringLiteral("Error: %1: the folder %2 is not there; --parents makes the "
                                    "whole path\n")
                         .arg(made, dir + refusal));
            // Only "out/" is there, so a refused run made no folder at all.
            QCOMPARE(Listing(dir), QStringList{QStringLiteral("out/")});
            return;
        }
        VERIFY_EXIT(run, 0);
        // The split's third piece holds the last 500 bytes.
        if (command == QLatin1String("split"))
            QCOMPARE(ReadTestFile(made + PieceName(QStringLiteral("dbin"), 3)),
                     set.content.mid(2000));
        else
            QVERIFY(ReadTestFile(made + QStringLiteral("d.bin")) == set.content);
    }

    void verify_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("hashes");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<int>("exit");
        // An existing comment explains this column.
        QTest::addColumn<QString>("line2"); // the line of piece 2
        QTest::addColumn<QString>("state2");
        QTest::addColumn<QString>("verdict");
        // @ACTUAL@ and @LISTED@ in a row stand for the changed piece's hash and the hash in the
        // list, filled in by the test.
        auto row = [](const char* tag, const char* change, bool hashes, bool checksum, int exit,
                      const char* line2, const char* state2, const char* verdict) {
            QTest::newRow(tag) << change << hashes << checksum << exit << line2 << state2
                               << verdict;
        };
        // Whole set, four pieces OK, both checks passing.
        row("whole, both checks", "", true, true, 0, "cbin.2__: OK", "ok",
            "Whole: c.bin, 4 pieces, 3500 bytes (CRC-32 matches, SHA-256 of 4 of 4 pieces "
            "match).");
        row("whole, no checks", "", false, false, 0, "cbin.2__: OK", "ok",
            "Whole: c.bin, 4 pieces, 3500 bytes (sizes only: the set records no checksum).");
        row("missing piece", "remove 2", true, true, 1, "cbin.2__: missing", "missing",
            "Broken: 1 missing.");
        // Piece 2 at 900 bytes is short. The CRC-32 also fails, yet the status is 1, the one for a
        // broken set.
        row("truncated piece", "size 2 900", false, true, 1,
            "cbin.2__: short: 900 bytes, the pieces before the last hold 1000", "short",
            "Broken: 1 short, the CRC-32 does not match.");
        row("long piece", "size 2 1001", false, true, 1,
            "cbin.2__: long: 1001 bytes, the pieces before the last hold 1000", "long",
            "Broken: 1 long, the CRC-32 does not match.");
        // A flipped bit is found by the hash list alone and ends with 3, the checksum status.
        row("flipped byte, hash list", "flip 2", true, false, 3,
            "cbin.2__: corrupt: its SHA-256 is @ACTUAL@, cbin.sha256 says @LISTED@", "corrupt",
            "Checksum failed: 1 corrupt.");
        row("flipped byte, both checks", "flip 2", true, true, 3,
            "cbin.2__: corrupt: its SHA-256 is @ACTUAL@, cbin.sha256 says @LISTED@", "corrupt",
            "Checksum failed: 1 corrupt, the CRC-32 does not match.");
        // Without a hash list the piece still looks OK. Only the whole CRC-32 shows the change.
        row("flipped byte, CRC-32 only", "flip 2", false, true, 3, "cbin.2__: OK", "ok",
            "Checksum failed: the CRC-32 does not match.");
        // With neither check, the flipped bit cannot be seen and the set counts as whole.
        row("flipped byte, no checks", "flip 2", false, false, 0, "cbin.2__: OK", "ok",
            "Whole: c.bin, 4 pieces, 3500 bytes (sizes only: the set records no checksum).");
    }

    // Verify names the bad piece and ends with one verdict, as text and as JSON, and writes
    // nothing.
    void verify() {
        QFETCH(QString, change);
        QFETCH(bool, hashes);
        QFETCH(bool, checksum);
        QFETCH(int, exit);
        QFETCH(QString, line2);
        QFETCH(QString, state2);
        QFETCH(QString, verdict);
        // 3500 bytes, four pieces, with the checks the row asks for.
        const TCheckedSet set = SplitChecked(hashes, checksum);
        QVERIFY(!set.dir.isEmpty());
        // The hash of piece 2 before the change, which is what the list records.
        const QByteArray listed = Sha256Hex(set.content.mid(1000, 1000));
        ChangePiece(set, change);
        // The hash of piece 2 as it is now, after the change.
        line2.replace(QStringLiteral("@ACTUAL@"),
                      QString::fromLatin1(Sha256Hex(ReadTestFile(set.Piece(2)))));
        line2.replace(QStringLiteral("@LISTED@"), QString::fromLatin1(listed));
        const QStringList before = Listing(set.dir);

        const TCliRun text = RunCli({QStringLiteral("verify"), set.Descriptor()});
        VERIFY_EXIT(text, exit);
        // Blank lines are dropped, so lines.last() is the verdict.
        const QStringList lines = text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.contains(line2), qPrintable(text.out));
        QCOMPARE(lines.last(), verdict);
        // Four "OK" lines when piece 2 is fine, otherwise three.
        QCOMPARE(lines.filter(QStringLiteral(": OK")).size(),
                 state2 == QLatin1String("ok") ? 4 : 3);
        // Verify reports on standard output only.
        QCOMPARE(text.err, QString());

        const TCliRun json =
            RunCli({QStringLiteral("verify"), QStringLiteral("--json"), set.Descriptor()});
        VERIFY_EXIT(json, exit);
        QJsonParseError error;
        const QJsonObject document = QJsonDocument::fromJson(json.out.toUtf8(), &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(json.out));
        QCOMPARE(document.value(QStringLiteral("exitStatus")).toInt(), exit);
        // The JSON verdict follows the exit status: 0 whole, 3 checksum failed, anything else
        // broken.
        QCOMPARE(document.value(QStringLiteral("verdict")).toString(),
                 exit == 0   ? QStringLiteral("whole")
                 : exit == 3 ? QStringLiteral("checksum-failed")
                             : QStringLiteral("broken"));
        QCOMPARE(document.value(QStringLiteral("sourceName")).toString(), QStringLiteral("c.bin"));
        const QJsonArray pieces = document.value(QStringLiteral("pieces")).toArray();
        QCOMPARE(pieces.size(), 4);
        // The second entry is piece 2.
        QCOMPARE(pieces[1].toObject().value(QStringLiteral("name")).toString(),
                 QStringLiteral("cbin.2__"));
        QCOMPARE(pieces[1].toObject().value(QStringLiteral("state")).toString(), state2);
        // The listed hash is given only for a piece found corrupt through the list.
        if (hashes && state2 == QLatin1String("corrupt"))
            QCOMPARE(pieces[1].toObject().value(QStringLiteral("expectedSha256")).toString(),
                     QString::fromLatin1(listed));
        // Without a checksum, or with a piece missing, "matches" must equal an empty QJsonValue,
        // which is null. Otherwise it is true only when no piece was changed.
        QCOMPARE(
            document.value(QStringLiteral("crc32")).toObject().value(QStringLiteral("matches")),
            checksum && change != QLatin1String("remove 2")
                ? QJsonValue(!change.startsWith(QLatin1String("flip")) &&
                             !change.startsWith(QLatin1String("size")))
                : QJsonValue());
        // Verify wrote nothing into the set folder.
        QCOMPARE(Listing(set.dir), before);
    }

    void verifyUnreadableSet() {
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("unreadable"));
        // Two lines where a descriptor needs five.
        WriteTestFile(dir + QStringLiteral("x.qvx"), "only\r\ntwo lines\r\n");
        const TCliRun run = RunCli(
            {QStringLiteral("verify"), QStringLiteral("--json"), dir + QStringLiteral("x.qvx")});
        VERIFY_EXIT(run, 1);
        // The error goes to standard error, and with --json also into the JSON on standard output.
        QCOMPARE(run.err,
                 QStringLiteral("Error: Invalid File: ") + dir + QStringLiteral("x.qvx\n"));
        const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(document.value(QStringLiteral("error")).toString(),
                 QStringLiteral("Invalid File: ") + dir + QStringLiteral("x.qvx"));
        QCOMPARE(document.value(QStringLiteral("exitStatus")).toInt(), 1);
    }

    void joinChecksHashList_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("err");
        QTest::newRow("whole") << "" << 0 << "Join: Executed.\n";
        QTest::newRow("flipped byte")
            << "flip 2" << 3
            << "Error: cbin.2__: corrupt: its SHA-256 is @ACTUAL@, cbin.sha256 says @LISTED@\n"
               "Error: Nothing was joined.\n";
        // Piece 3 is not the last of four, so 999 bytes makes it short: status 1, not the checksum
        // status 3.
        QTest::newRow("truncated piece")
            << "size 3 999" << 1
            << "Error: cbin.3__: short: 999 bytes, the pieces before the last hold 1000\n"
               "Error: Nothing was joined.\n";
    }

    // With a hash list beside the set, a join names a bad piece before writing anything.
    void joinChecksHashList() {
        QFETCH(QString, change);
        QFETCH(int, exit);
        QFETCH(QString, err);
        // Hash list only, no CRC, so any refusal comes from the list.
        const TCheckedSet set = SplitChecked(true, false);
        QVERIFY(!set.dir.isEmpty());
        // The listed hash is taken before the change, from the original second thousand.
        err.replace(QStringLiteral("@LISTED@"),
                    QString::fromLatin1(Sha256Hex(set.content.mid(1000, 1000))));
        ChangePiece(set, change);
        // For the truncated row the message holds no @ACTUAL@, so this replacement changes nothing
        // there.
        err.replace(QStringLiteral("@ACTUAL@"),
                    QString::fromLatin1(Sha256Hex(ReadTestFile(set.Piece(2)))));
        for (const QString& route : {QStringLiteral("--direct"), QStringLiteral("--via-temp")}) {
            // A new output folder for each route.
            const QString output = TestEnvironment().NewFolder(QStringLiteral("joined"));
            const TCliRun run = RunCli(
                {QStringLiteral("join"), QStringLiteral("--yes"), route, set.Descriptor(), output});
            VERIFY_EXIT(run, exit);
            QCOMPARE(run.err, err);
            if (exit == 0)
                QVERIFY(ReadTestFile(output + QStringLiteral("c.bin")) == set.content);
            else
                QCOMPARE(Listing(output), QStringList());
        }
    }

    void hashListForStockTools_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "plain.bin";
        // In the sha256sum format a backslash forces an escaped line, and a leading '*' or '-'
        // could be misread. These names test that.
        QTest::newRow("backslash and blanks") << " back\\slash .bin";
        QTest::newRow("leading star and dash") << "*-star.bin";
    }

    // split --hashes writes a list sha256sum and shasum check in the set's folder; the
    // whole file's line, a comment to them, checks the joined file.
    void hashListForStockTools() {
        QFETCH(QString, name);
        const QByteArray content = RandomBytes(2500, 35);
        const QString set = SplitFresh(
            name, content,
            {QStringLiteral("--size"), QStringLiteral("1K"), QStringLiteral("--hashes")});
        QVERIFY(!set.isEmpty());
        const QString base = QString(name).remove(QLatin1Char('.'));
        const QString list = base + QStringLiteral(".sha256");
        const QByteArray bytes = ReadTestFile(set + list);
        // Four lines: one per piece and the "# " line for the whole file.
        QCOMPARE(bytes.count('\n'), 4);
        // The whole file's line starts with "# ". A backslash name adds the "\" marker before the
        // hash, as the tools expect for escaped names.
        QVERIFY2(bytes.contains("# " + QByteArray(name.contains(QLatin1Char('\\')) ? "\\" : "") +
                                Sha256Hex(content) + "  "),
                 bytes.constData());
        for (const QStringList& tool :
             {QStringList{QStringLiteral("sha256sum"), QStringLiteral("-c")},
              QStringList{QStringLiteral("shasum"), QStringLiteral("-a"), QStringLiteral("256"),
                          QStringLiteral("-c")}}) {
            // A tool that is not installed is skipped with a warning, not counted as a failure.
            if (QStandardPaths::findExecutable(tool[0]).isEmpty()) {
                qWarning("%s is not installed", qPrintable(tool[0]));
                continue;
            }
            // The tool runs in the set folder, where the list's relative names point.
            const TCliRun check = RunProgram(tool[0], tool.mid(1) << list, set);
            VERIFY_EXIT(check, 0);
            QCOMPARE(check.out.count(QStringLiteral(": OK\n")), 3);
        }
        // With no DESTDIR, the file is joined beside the list, where its line names it.
        const TCliRun join = RunCli({QStringLiteral("join"), set + base + QStringLiteral(".qvx")});
        VERIFY_EXIT(join, 0);
        // sed keeps only the "# " lines with the prefix removed, and sha256sum checks the joined
        // file from them. "sh" becomes $0, so the list is $1.
        const TCliRun whole = RunProgram(QStringLiteral("sh"),
                                         {QStringLiteral("-c"),
                                          QStringLiteral("sed -n 's/^# //p' \"$1\" | sha256sum -c"),
                                          QStringLiteral("sh"), list},
                                         set);
        VERIFY_EXIT(whole, 0);
        QCOMPARE(whole.out.count(QStringLiteral(": OK\n")), 1);
    }

    void script_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shell");
        const char* const names[] = {
            "plain.bin",
            "$(touch PWNED).bin",
            "`touch PWNED`.bin",
            "it's; touch PWNED; '.bin",
            "say \"hi\"; touch PWNED #.bin",
            "-n -e \\\\ $HOME * ?.bin",
            " lead & trail | <x> >y .bin",
            "%s %n %d.bin",
            "Отчёт 報告 !#^~.bin",
        };
        // Eighteen rows: nine names under each shell.
        for (const char* shell : {"dash", "bash"})
            for (const char* name : names)
                QTest::addRow("%s %s", shell, name) << QString::fromUtf8(name) << shell;
    }

    // The script rebuilds the file under dash and bash, run from another folder, whatever the
    // name; no name runs as a command.
    void script() {
        QFETCH(QString, name);
        QFETCH(QString, shell);
        // A missing shell skips the row.
        if (QStandardPaths::findExecutable(shell).isEmpty())
            QSKIP(qPrintable(shell + QStringLiteral(" is not installed")));
        const QByteArray content = RandomBytes(2500, 37);
        // The script uses the hash list, so both are asked for.
        const QString set = SplitFresh(name, content,
                                       {QStringLiteral("--size"), QStringLiteral("1K"),
                                        QStringLiteral("--hashes"), QStringLiteral("--script")});
        QVERIFY(!set.isEmpty());
        const QString script = set + QString(name).remove(QLatin1Char('.')) + QStringLiteral(".sh");
        QVERIFY(QFileInfo(script).isExecutable());
        const QString elsewhere = TestEnvironment().NewFolder(QStringLiteral("elsewhere"));
        // Run from an unrelated folder, so the script must find its pieces by its own location.
        const TCliRun run = RunProgram(shell, {script}, elsewhere);
        VERIFY_EXIT(run, 0);
        // The file is rebuilt in the set folder under its exact name.
        QVERIFY(ReadTestFile(set + name) == content);
        QCOMPARE(run.out.count(QStringLiteral(": OK\n")), 3);
        QVERIFY2(run.out.endsWith(name + QStringLiteral(" rebuilt.\n")), qPrintable(run.out));
        // Nothing was written into the working folder.
        QCOMPARE(Listing(elsewhere), QStringList());
        // No file named PWNED appeared in the set folder either. The listing above covers the
        // working folder.
        QVERIFY(!QFileInfo::exists(set + QStringLiteral("PWNED")));
    }

    void scriptRefuses_data() {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("hashes");
        QTest::addColumn<QString>("message");
        for (const char* shell : {"dash", "bash"}) {
            auto row = [shell](const char* tag, const char* change, bool hashes,
                               const char* message) {
                QTest::addRow("%s %s", shell, tag) << shell << change << hashes << message;
            };
            // Five rows per shell: a file in the way, a link in the way, a missing piece, a
            // flipped byte, and a short piece with no list.
            row("file there", "target file", true, "s.bin exists already; move it away first.\n");
            // The link points nowhere, yet it still counts as in the way.
            row("dangling link there", "target link", true,
                "s.bin exists already; move it away first.\n");
            row("piece missing", "remove 2", true, "Missing piece: sbin.2__\n");
            row("flipped byte", "flip 2", true, "WARNING: 1 computed checksum did NOT match\n");
            // Piece 3 of 2500 bytes drops from 500 to 400 bytes, so the total is 2400. Without a
            // list, only the size can catch it.
            row("truncated, no list", "size 3 400", false, "s.bin holds 2400 bytes, not 2500.\n");
        }
    }

    // The script stops before it writes over anything, and leaves nothing behind when the
    // pieces are not those of the split.
    void scriptRefuses() {
        QFETCH(QString, shell);
        QFETCH(QString, change);
        QFETCH(bool, hashes);
        QFETCH(QString, message);
        if (QStandardPaths::findExecutable(shell).isEmpty())
            QSKIP(qPrintable(shell + QStringLiteral(" is not installed")));
        QStringList options = {QStringLiteral("--script")};
        if (hashes)
            options << QStringLiteral("--hashes");
        // 2500 bytes as s.bin: pieces sbin.1__ to sbin.3__, and sbin.sh.
        const TCheckedSet set = SplitChecked(QStringLiteral("s.bin"), 2500, options);
        QVERIFY(!set.dir.isEmpty());
        if (change == QLatin1String("target file"))
            WriteTestFile(set.dir + QStringLiteral("s.bin"), "keep me");
        else if (change == QLatin1String("target link"))
            QVERIFY(QFile::link(set.dir + QStringLiteral("nowhere"),
                                set.dir + QStringLiteral("s.bin")));
        else
            ChangePiece(set, change);
        const QStringList before = Listing(set.dir);
        // Run from the set folder by its relative name.
        const TCliRun run = RunProgram(shell, {QStringLiteral("sbin.sh")}, set.dir);
        VERIFY_EXIT(run, 1);
        QVERIFY2(run.err.endsWith(message), qPrintable(run.err));
        // Nothing left behind and nothing removed.
        QCOMPARE(Listing(set.dir), before);
        if (change == QLatin1String("target file"))
            QCOMPARE(ReadTestFile(set.dir + QStringLiteral("s.bin")), QByteArray("keep me"));
    }

    void piecesOption_data() {
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QList<qint64>>("firstAndLast"); // sizes of the first and last piece
        QTest::addColumn<int>("pieces");
        QTest::addColumn<QString>("err");
        auto row = [](const char* tag, qint64 size, const char* count, QList<qint64> sizes,
                      int pieces, const char* err) {
            QTest::newRow(tag) << size << count << sizes << pieces << err;
        };
        // 1 piece holds the whole 2996 bytes.
        row("1", 2996, "1", {2996, 2996}, 1, "Split: Executed.\n");
        row("2", 2996, "2", {1498, 1498}, 2, "Split: Executed.\n");
        // 2997 over 2 gives pieces of 1499, the last holding 1498.
        row("2 of an odd size", 2997, "2", {1499, 1498}, 2, "Split: Executed.\n");
        // Pieces of 3 bytes: 998 × 3 = 2994, so the 999th holds 2.
        row("999", 2996, "999", {3, 2}, 999, "Split: Executed.\n");
        row("1000", 2996, "1000", {}, 0, "Split: Max. 999 split-files possible!\n");
        // 5 bytes cannot fill 6 pieces of any size.
        row("more than the bytes", 5, "6", {}, 0,
            "Split: A file of 5 bytes cannot be cut into 6 pieces of one size.\n");
        // Size 2 gives 5 pieces and size 1 gives 10. No size gives exactly 6.
        row("no size gives that many", 10, "6", {}, 0,
            "Split: A file of 10 bytes cannot be cut into 6 pieces of one size.\n");
    }

    // --pieces N cuts pieces of one size, N of them, or refuses before writing anything.
    void piecesOption() {
        QFETCH(qint64, fileSize);
        QFETCH(QString, count);
        QFETCH(QList<qint64>, firstAndLast);
        QFETCH(int, pieces);
        QFETCH(QString, err);
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("pieces"));
        const QByteArray content = RandomBytes(fileSize, 43);
        WriteTestFile(dir + QStringLiteral("p.bin"), content);
        // The set folder does not exist yet and is made inside `dir`.
        const TCliRun run = RunCli({QStringLiteral("split"), QStringLiteral("--pieces"), count,
                                    dir + QStringLiteral("p.bin"), dir + QStringLiteral("set")});
        VERIFY_EXIT(run, pieces > 0 ? 0 : 1);
        QCOMPARE(run.err, err);
        if (pieces == 0) {
            // A refusal leaves only the source, not even the set folder.
            QCOMPARE(Listing(dir), QStringList{QStringLiteral("p.bin %1").arg(fileSize)});
            return;
        }
        // The pieces plus the descriptor.
        QCOMPARE(Listing(dir + QStringLiteral("set")).size(), pieces + 1);
        QCOMPARE(
            QFileInfo(dir + QStringLiteral("set/") + PieceName(QStringLiteral("pbin"), 1)).size(),
            firstAndLast[0]);
        QCOMPARE(QFileInfo(dir + QStringLiteral("set/") + PieceName(QStringLiteral("pbin"), pieces))
                     .size(),
                 firstAndLast[1]);
        // The joined folder is new too.
        const TCliRun join = RunCli({QStringLiteral("join"), dir + QStringLiteral("set/pbin.qvx"),
                                     dir + QStringLiteral("joined")});
        VERIFY_EXIT(join, 0);
        QVERIFY(ReadTestFile(dir + QStringLiteral("joined/p.bin")) == content);
    }

    void numberedSet_data() {
        QTest::addColumn<QString>("opened");
        // An existing comment explains this column.
        QTest::addColumn<QByteArray>("crcFile"); // @CRC@: the right CRC-32; empty: none
        QTest::addColumn<QString>("remove");     // a piece taken away
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("err");
        QTest::addColumn<QString>("output"); // the file the join leaves, empty for none
        auto row = [](const char* tag, const char* opened, const char* crc, const char* remove,
                      int exit, const char* err, const char* output) {
            QTest::newRow(tag) << opened << QByteArray(crc) << remove << exit << err << output;
        };
        row("first piece", "data.bin.001", "", "", 0, "Join: Executed.\n", "data.bin");
        // A .crc with CRLF line ends, opened directly. Its filename gives the output name.
        row("crc file", "data.bin.crc", "filename=movie.avi\r\nsize=2500\r\ncrc32=@CRC@\r\n", "", 0,
            "Join: Executed.\n", "movie.avi");
        // Opening the first piece still finds the .crc beside it, and uses its name.
        row("crc file found beside", "data.bin.001", "filename=movie.avi\nsize=2500\ncrc32=@CRC@\n",
            "", 0, "Join: Executed.\n", "movie.avi");
        // A wrong CRC ends with 3, yet the file is kept.
        row("wrong CRC", "data.bin.crc", "filename=movie.avi\nsize=2500\ncrc32=01234567\n", "", 3,
            "Compare checksum: Invalid checksum!\n", "movie.avi");
        // The .crc's size disagrees with the 2500 bytes present, so nothing is joined.
        row("wrong size", "data.bin.crc", "size=2501\ncrc32=@CRC@\n", "", 1,
            "Error: The pieces hold 2500 bytes, the set records 2501.\nError: Nothing was "
            "joined.\n",
            "");
        row("name up a folder", "data.bin.crc", "filename=../escaped\n", "", 1,
            "Error: Invalid File: @DIR@data.bin.crc\n", "");
        // The absolute name leads out of the set folder. The .crc is refused even though the first
        // piece was opened.
        row("absolute name", "data.bin.001", "filename=@DIR@../absolute\n", "", 1,
            "Error: Invalid File: @DIR@data.bin.crc\n", "");
        // A name that is one of the set's own pieces is refused as well.
        row("name of a piece", "data.bin.crc", "filename=data.bin.002\n", "", 1,
            "Error: Invalid File: @DIR@data.bin.crc\n", "");
        // The set ends at its highest number: a piece missing before it is asked for.
        row("middle piece missing", "data.bin.001", "", "data.bin.002", 1,
            "Error: Cannot open file @DIR@data.bin.002: No such file or directory\n", "");
    }

    // Sets of other programs: the pieces of split -d -a 3 --numeric-suffixes=1, with or
    // without a .crc that records the name, size and CRC-32.
    void numberedSet() {
        QFETCH(QString, opened);
        QFETCH(QByteArray, crcFile);
        QFETCH(QString, remove);
        QFETCH(int, exit);
        QFETCH(QString, err);
        QFETCH(QString, output);
        const QString container = TestEnvironment().NewFolder(QStringLiteral("numbered"));
        const QString dir = container + QStringLiteral("set/");
        QVERIFY(QDir().mkpath(dir));
        const QByteArray content = RandomBytes(2500, 45);
        WriteTestFile(dir + QStringLiteral("data.bin"), content);
        // Coreutils split makes data.bin.001 to data.bin.003, numbered from 1 with three digits.
        const TCliRun split = RunProgram(
            QStringLiteral("split"),
            {QStringLiteral("-d"), QStringLiteral("-a"), QStringLiteral("3"),
             QStringLiteral("--numeric-suffixes=1"), QStringLiteral("-b"), QStringLiteral("1000"),
             QStringLiteral("data.bin"), QStringLiteral("data.bin.")},
            dir);
        VERIFY_EXIT(split, 0);
        // The original goes away, so the join has to rebuild it.
        QVERIFY(QFile::remove(dir + QStringLiteral("data.bin")));
        QCOMPARE(Listing(dir),
                 (QStringList{"data.bin.001 1000", "data.bin.002 1000", "data.bin.003 500"}));
        // The .crc files in these rows write the CRC in upper-case hex.
        crcFile.replace("@CRC@", Hex8(ZlibCrc(content)).toUpper().toLatin1());
        crcFile.replace("@DIR@", dir.toUtf8());
        if (!crcFile.isEmpty())
            WriteTestFile(dir + QStringLiteral("data.bin.crc"), crcFile);
        if (!remove.isEmpty())
            QVERIFY(QFile::remove(dir + remove));
        // The container before the join, so every change the join makes shows up below.
        const QStringList before = Listing(container);
        const QString destination = container + QStringLiteral("out/");

        const TCliRun run = RunCli({QStringLiteral("join"), dir + opened, destination});
        VERIFY_EXIT(run, exit);
        QCOMPARE(run.err, QString(err).replace(QStringLiteral("@DIR@"), dir));
        // The out/ folder and the expected output are taken away. Anything left over is a change
        // the join should not have made.
        QStringList after = Listing(container);
        after.removeAll(QStringLiteral("out/"));
        if (!output.isEmpty()) {
            // The content check is waived for the wrong-CRC row.
            QVERIFY(ReadTestFile(destination + output) == content || exit == 3);
            after.removeAll(QStringLiteral("out/") + output + QStringLiteral(" 2500"));
        }
        QCOMPARE(after, before);
    }

    // Names in a hash list only ever pick pieces of the set: entries that point elsewhere are
    // ignored, never opened (a pipe there would hang a reader), and nothing is written there.
    void hostileHashList() {
        const TCheckedSet set = SplitChecked(true, true);
        QVERIFY(!set.dir.isEmpty());
        // A fifo beside the set's folder: any entry that opened it for reading would hang.
        const QString outside = QFileInfo(set.dir + QStringLiteral("..")).canonicalFilePath() +
                                QStringLiteral("/outside");
        QVERIFY(::mkfifo(outside.toUtf8().constData(), 0600) == 0);
        QVERIFY(QDir().mkpath(set.dir + QStringLiteral("sub")));
        // A fifo named like piece 1 in a subfolder of the set.
        QVERIFY(::mkfifo((set.dir + QStringLiteral("sub/cbin.1__")).toUtf8().constData(), 0600) ==
                0);
        const QByteArray other = Sha256Hex("other");
        QByteArray list = ReadTestFile(set.dir + QStringLiteral("cbin.sha256"));
        // Six entries, each with the hash of "other": a path up, an absolute path, a subfolder,
        // "./" before a real piece, a path through a piece name, and an escaped name holding a
        // line break.
        for (const QByteArray& name :
             {QByteArray("../outside"), outside.toUtf8(), QByteArray("sub/cbin.1__"),
              QByteArray("./cbin.2__"), QByteArray("cbin.2__/../../outside"),
              QByteArray("cbin.1__\\n../outside")})
            list += (name.contains('\\') ? "\\" : "") + other + "  " + name + "\n";
        WriteTestFile(set.dir + QStringLiteral("cbin.sha256"), list);
        const QString parent = QFileInfo(outside).path();
        const QStringList beside = QDir(parent).entryList(QDir::AllEntries | QDir::Hidden);
        const QStringList before = Listing(set.dir);

        // The real entries still match, so verify ends with 0.
        const TCliRun verify = RunCli({QStringLiteral("verify"), set.Descriptor()});
        VERIFY_EXIT(verify, 0);
        // All six are counted as ignored.
        QVERIFY2(verify.out.contains(
                     QStringLiteral("cbin.sha256: 6 entries name no piece of this set and were "
                                    "ignored\n")),
                 qPrintable(verify.out));
        // None of the outside names is printed.
        QVERIFY(!verify.out.contains(QStringLiteral("outside")));
        const TCliRun join =
            RunCli({QStringLiteral("join"), set.Descriptor(), set.dir + QStringLiteral("joined")});
        VERIFY_EXIT(join, 0);
        // Nothing appeared in or vanished from the outside folder.
        QCOMPARE(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden), beside);
        // Apart from the joined folder and its file, the set is unchanged.
        QStringList after = Listing(set.dir);
        after.removeAll(QStringLiteral("joined/"));
        after.removeAll(QStringLiteral("joined/c.bin 3500"));
        QCOMPARE(after, before);
    }

    void infoJson() {
        // CRC only, 3500 bytes in four pieces.
        const TCheckedSet set = SplitChecked(false, true);
        QVERIFY(!set.dir.isEmpty());
        // Piece 3 is removed, leaving 1000 + 1000 + 500 = 2500 bytes present.
        QVERIFY(QFile::remove(set.Piece(3)));
        const TCliRun run =
            RunCli({QStringLiteral("info"), QStringLiteral("--json"), set.Descriptor()});
        VERIFY_EXIT(run, 1);
        // With --json the report goes to standard output, and standard error stays empty even for
        // exit 1.
        QCOMPARE(run.err, QString());
        QJsonParseError error;
        const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(run.out));
        QCOMPARE(document.value(QStringLiteral("set")).toString(), set.Descriptor());
        QCOMPARE(document.value(QStringLiteral("kind")).toString(), QStringLiteral("descriptor"));
        QCOMPARE(document.value(QStringLiteral("sourceName")).toString(), QStringLiteral("c.bin"));
        QCOMPARE(document.value(QStringLiteral("baseName")).toString(), QStringLiteral("cbin"));
        QCOMPARE(document.value(QStringLiteral("pieceCount")).toInt(), 4);
        QCOMPARE(document.value(QStringLiteral("checksum")).toString(), Hex8(ZlibCrc(set.content)));
        QCOMPARE(document.value(QStringLiteral("fillChar")).toString(), QStringLiteral("_"));
        QCOMPARE(document.value(QStringLiteral("presentPieces")).toInt(), 3);
        QCOMPARE(document.value(QStringLiteral("presentBytes")).toInt(), 2500);
        const QJsonArray pieces = document.value(QStringLiteral("pieces")).toArray();
        QCOMPARE(pieces.size(), 4);
        QCOMPARE(pieces[2].toObject().value(QStringLiteral("present")).toBool(), false);
        // A missing piece has a null size.
        QVERIFY(pieces[2].toObject().value(QStringLiteral("size")).isNull());
        // The last piece holds the remaining 500 bytes.
        QCOMPARE(pieces[3].toObject().value(QStringLiteral("size")).toInt(), 500);
    }

    // A set split with recovery data: par2 finds it correct; with one piece gone and another
    // damaged, verify says it can be repaired and how, and join --yes repairs it first.
    void recoveryData() {
        const QByteArray content = RandomBytes(300000, 24);
        const QString source =
            TestEnvironment().NewFolder(QStringLiteral("source")) + QStringLiteral("r.bin");
        WriteTestFile(source, content);
        const QString set = TestEnvironment().NewFolder(QStringLiteral("set"));
        // 300000 bytes in pieces of 60000 gives five pieces. 25 percent recovery adds rbin.par2.
        const TCliRun split =
            RunCli({QStringLiteral("split"), QStringLiteral("--size"), QStringLiteral("60000"),
                    QStringLiteral("--recovery"), QStringLiteral("25"), source, set});
        VERIFY_EXIT(split, 0);
        QVERIFY(QFileInfo::exists(set + QStringLiteral("rbin.par2")));
        // par2 checks the recovery data when it is installed.
        if (!QStandardPaths::findExecutable(QStringLiteral("par2")).isEmpty()) {
            const TCliRun par2 =
                RunProgram(QStringLiteral("par2"),
                           {QStringLiteral("verify"), set + QStringLiteral("rbin.par2")});
            VERIFY_EXIT(par2, 0);
        }

        // Piece 2 is gone and piece 4 has one byte changed, at index 30000.
        QVERIFY(QFile::remove(set + PieceName(QStringLiteral("rbin"), 2)));
        Damage(set + PieceName(QStringLiteral("rbin"), 4));
        const TCliRun verify = RunCli({QStringLiteral("verify"), set + QStringLiteral("rbin.qvx")});
        // The set is broken, so 1, even though it can be repaired.
        VERIFY_EXIT(verify, 1);
        // 600-byte blocks, 100 to a piece: the lost piece's 100 and the damaged one's 1.
        QVERIFY2(verify.out.contains(QLatin1String("Recovery: Repairable: 1 piece missing, 1 "
                                                   "damaged; 101 of 125 recovery blocks needed")),
                 qPrintable(verify.out));
        // The JSON holds the same numbers: 300000 / 600 = 500 blocks, and 25 percent of them gives
        // 125 recovery blocks.
        const TCliRun json = RunCli(
            {QStringLiteral("verify"), QStringLiteral("--json"), set + QStringLiteral("rbin.qvx")});
        const QJsonObject recovery = QJsonDocument::fromJson(json.out.toUtf8())
                                         .object()
                                         .value(QStringLiteral("recovery"))
                                         .toObject();
        QCOMPARE(recovery.value(QStringLiteral("missingPieces")).toInt(), 1);
        QCOMPARE(recovery.value(QStringLiteral("damagedPieces")).toInt(), 1);
        QCOMPARE(recovery.value(QStringLiteral("neededBlocks")).toInt(), 101);
        QCOMPARE(recovery.value(QStringLiteral("recoveryBlocks")).toInt(), 125);
        QCOMPARE(recovery.value(QStringLiteral("repairable")).toBool(), true);

        const QString joined = TestEnvironment().NewFolder(QStringLiteral("joined"));
        // --yes lets the join repair the set before joining.
        const TCliRun join = RunCli({QStringLiteral("join"), QStringLiteral("--yes"),
                                     set + QStringLiteral("rbin.qvx"), joined});
        VERIFY_EXIT(join, 0);
        QVERIFY(ReadTestFile(joined + QStringLiteral("r.bin")) == content);
        // The repair also restores piece 2 in the set, bytes 60000 to 119999.
        QCOMPARE(ReadTestFile(set + PieceName(QStringLiteral("rbin"), 2)),
                 content.mid(60000, 60000));
    }

    // repair: a plain numbered set that par2 protected is rebuilt; one that lost more than
    // its recovery data covers ends with 3, naming what is missing, and is left alone.
    void repairCommand() {
        // Skipped without par2, which makes the recovery data here.
        if (QStandardPaths::findExecutable(QStringLiteral("par2")).isEmpty())
            QSKIP("par2 is not installed");
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("numbered"));
        QStringList names;
        QList<QByteArray> contents;
        for (int i = 1; i <= 4; ++i) {
            names << QStringLiteral("x.%1").arg(i, 3, 10, QLatin1Char('0'));
            // Three pieces of 100000 bytes and a last one of 777, seeded 1 to 4.
            contents << RandomBytes(i < 4 ? 100000 : 777, quint32(i));
            WriteTestFile(dir + names.last(), contents.last());
        }
        // par2 create with 4000-byte blocks and 40 percent redundancy, over the four pieces.
        const TCliRun create = RunProgram(
            QStringLiteral("par2"),
            QStringList{QStringLiteral("create"), QStringLiteral("-q"), QStringLiteral("-s4000"),
                        QStringLiteral("-r40"), QStringLiteral("x.par2")} +
                names,
            dir);
        VERIFY_EXIT(create, 0);
        // x.001 is gone and x.004 has byte 388 changed.
        QVERIFY(QFile::remove(dir + names[0]));
        Damage(dir + names[3]);
        // repair is opened on a piece, not on the .par2, and must find the recovery data itself.
        const TCliRun repair = RunCli({QStringLiteral("repair"), dir + names[1]});
        VERIFY_EXIT(repair, 0);
        for (int i = 0; i < 4; ++i)
            QVERIFY(ReadTestFile(dir + names[i]) == contents[i]);

        // Two whole pieces of 25 blocks each are now gone. That is 50 blocks, more than 40 percent
        // of the set's 76 blocks can cover.
        QVERIFY(QFile::remove(dir + names[0]));
        QVERIFY(QFile::remove(dir + names[2]));
        const QStringList before = Listing(dir);
        const TCliRun refused = RunCli({QStringLiteral("repair"), dir + QStringLiteral("x.par2")});
        // Not repairable ends with 3 and names the missing pieces.
        VERIFY_EXIT(refused, 3);
        QVERIFY2(refused.out.contains(QLatin1String("Not repairable: 2 pieces missing; missing: "
                                                    "x.001, x.003")),
                 qPrintable(refused.out));
        // A refused repair changes nothing.
        QCOMPARE(Listing(dir), before);
    }
};

TESSALOOM_TEST_MAIN(TestCli, QCoreApplication)

#include "tst_cli.moc"
