/*
 * Exercises the split and join engine end to end through a Qt Test class. Each slot makes a fresh
 * folder and writes a source file or set. It then drives SplitFile or JoinFiles through a
 * TScriptedUserPort, which records messages, progress and choices and replays scripted answers.
 * Finally it checks the outcome, the recorded messages and the files left on disk. The
 * anonymous-namespace helpers choose the direct or temporary-directory route, list folders and
 * compute zlib CRC-32s. The private helpers run commands as uid 65534 through setpriv, to prove
 * that files built in a shared folder cannot be read by other users.
 */
#include "base/files/FileError.h"
#include "base/port/MessageFlags.h"
#include "base/process/ProcessValues.h"
#include "base/settings/Settings.h"
#include "engine/copy/FileHelpers.h"
#include "engine/copy/TemporaryFile.h"
#include "engine/join/JoinFiles.h"
#include "engine/split/SplitFile.h"
#include "i18n/Language.h"
#include "tests/support/Requests.h"
#include "tests/support/ScriptedUserPort.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {
using TKind = TScriptedUserPort::TKind;

// Messages compare as caption|text|flags strings, the form Messages() returns. These two are the
// single message a finished split or join leaves.
const QString kSplitDone = QStringLiteral("Split|Executed.|64");
const QString kJoinDone = QStringLiteral("Join|Executed.|64");

// Without viaTemp, the route is left to SplitRequestFor's default. batch defaults to false, so no
// .bat is expected unless a caller asks for it.
void Split(TScriptedUserPort& port, bool viaTemp, const QString& source, const QString& dest,
           bool checksum, qint64 pieceSize, bool batch = false) {
    if (viaTemp)
        SplitFile(port, SplitRequestFor(source, dest, checksum, pieceSize, batch, TRoute::ViaTemp));
    else
        SplitFile(port, SplitRequestFor(source, dest, checksum, pieceSize, batch));
}

// Same choice of route as Split, for a join started from a descriptor path.
void Join(TScriptedUserPort& port, bool viaTemp, const QString& descriptor, const QString& dest) {
    if (viaTemp)
        JoinFiles(port, JoinRequestFor(descriptor, dest, TRoute::ViaTemp));
    else
        JoinFiles(port, JoinRequestFor(descriptor, dest));
}

// Lists files only, hidden and system ones included, sorted by name, so a sorted QStringList
// compares equal. Subfolders never appear, and a folder that does not exist gives an empty list.
QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Leftover temporary files are recognised by the Qvx*.tmp pattern that NewTemporaryPath draws
// from, as temporaryNameSkipsPlantedEntries checks.
QStringList TemporaryFilesLeft() {
    return QDir(TempDir()).entryList({QStringLiteral("Qvx*.tmp")}, QDir::Files | QDir::System);
}

// Plain CRC-32 with an initial value of 0. Callers cast it to qint32 because the descriptor stores
// it signed: a CRC of 0xFFFFFFFF is written as -1.
quint32 ZlibCrc(const QByteArray& data) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

// The permission bits of the file at `path`.
uint ModeOf(const QString& path) {
    // stat follows links. The mask keeps the permission, setuid, setgid and sticky bits. A failed
    // stat gives 0, which can never equal the 0664 the callers expect.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The replace question's text, with the CRLF line break the port receives. It is used both for an
// old piece and for a dangling link at a piece's name.
QString Question(const QString& path) {
    return QStringLiteral("The file %1 already exists.\r\nDelete this file?").arg(path);
}
} // namespace

// Each private slot is one test. probed_ and readByOthers_ are shared between SharedFolder, Probe
// and the temporary-permission tests, and SharedFolder resets them.
class TestSplitJoin : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QFile::remove(RegKeyFileForTest());
        // A temporary file leaked by one slot fails this check in the slot that runs after it.
        QVERIFY(TemporaryFilesLeft().isEmpty());
    }

    // Rows are both routes times five sizes, all cut into pieces of 100000 bytes. Sizes are
    // checked around piece boundaries: 0, 1, 300000, 300001 and 777777.
    void roundTrip_data() {
        QTest::addColumn<bool>("viaTemp");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("pieceSize");
        const qint64 p = 100000;
        const QList<std::pair<const char*, qint64>> sizes = {{"empty", 0},
                                                             {"one byte", 1},
                                                             {"exact multiple", 3 * p},
                                                             {"one byte more", 3 * p + 1},
                                                             {"odd", 777777}};
        for (bool viaTemp : {false, true})
            for (const auto& [name, size] : sizes)
                QTest::newRow(
                    qPrintable(QStringLiteral("%1 %2").arg(viaTemp ? "temp" : "direct", name)))
                    << viaTemp << (size % 2 == 1 || size == 0) << size << p;
    }
    void roundTrip() {
        QFETCH(bool, viaTemp);
        QFETCH(bool, checksum);
        QFETCH(qint64, size);
        QFETCH(qint64, pieceSize);
        const QString work = TestEnvironment().NewFolder(QStringLiteral("round"));
        const QString source = work + QString::fromUtf8("Отчёт.final.bin");
        const QByteArray data = RandomBytes(size, quint32(size));
        WriteTestFile(source, data);

        TScriptedUserPort port;
        // The destination is two levels that do not exist yet, so the split must create them.
        // batch is true, so a .bat is expected in the set.
        Split(port, viaTemp, source, work + "set/deep/", checksum, pieceSize, true);
        QCOMPARE(port.Messages(), QStringList{kSplitDone});
        // Rounds up: 777777 bytes give 7 pieces, the last of 77777 bytes; 300001 gives 4; 0 gives
        // no piece at all.
        const qint64 pieces = (size + pieceSize - 1) / pieceSize;
        const QString base = QString::fromUtf8("Отчётfinalbin");
        QStringList expected{base + ".bat", base + ".qvx"};
        for (int i = 1; i <= pieces; ++i)
            expected << base + PieceExtensionForTest(i);
        // Sorted because Entries returns names in name order.
        expected.sort();
        QCOMPARE(Entries(work + "set/deep/"), expected);
        // mid clips at the end of data, so for 300001 bytes piece 4 is data.mid(300000, 100000), a
        // single byte.
        for (int i = 1; i <= pieces; ++i)
            QCOMPARE(ReadTestFile(work + "set/deep/" + base + PieceExtensionForTest(i)),
                     data.mid((i - 1) * pieceSize, pieceSize));
        // The stored value is 0 both when no checksum is asked for and for an empty source.
        const qint32 stored = checksum && size > 0 ? qint32(ZlibCrc(data)) : 0;
        // Descriptor layout, each line CRLF-terminated: base name, original file name in UTF-8,
        // piece count, signed CRC (0 when none), then the constant 95.
        QCOMPARE(ReadTestFile(work + "set/deep/" + base + ".qvx"),
                 base.toUtf8() + "\r\n" + QString::fromUtf8("Отчёт.final.bin").toUtf8() + "\r\n" +
                     QByteArray::number(pieces) + "\r\n" + QByteArray::number(stored) +
                     "\r\n95\r\n");
        // One progress caption per piece, the last naming the last piece number. An empty source
        // produces no caption, so the last() check is skipped.
        QCOMPARE(port.progressCaptions.size(), int(pieces));
        if (pieces > 0)
            QCOMPARE(port.progressCaptions.last(), QStringLiteral("Split - File %1").arg(pieces));
        // Every progress window opened during the split has been closed again.
        QCOMPARE(port.openProgressWindows, 0);

        TScriptedUserPort joiner;
        QDir().mkpath(work + "out"); // the join writes into a folder that exists
        Join(joiner, viaTemp, work + "set/deep/" + base + ".qvx", work + "out/");
        QCOMPARE(joiner.Messages(), QStringList{kJoinDone});
        // The join restores the original name from the descriptor's second line, inside the
        // destination folder.
        QCOMPARE(ReadTestFile(work + QString::fromUtf8("out/Отчёт.final.bin")), data);
        QVERIFY(TemporaryFilesLeft().isEmpty());
    }

    // The hash list and the descriptor's CRC-32, computed beside the copy, are what sha256sum
    // and zlib make of the pieces and the file, whatever the last piece holds; the join of the
    // set finds the same and rebuilds the file.
    void hashesMatchTheTools_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("pieceSize");
        QTest::newRow("empty file") << qint64(0) << qint64(1000);
        QTest::newRow("short last piece") << qint64(2500) << qint64(1000);
        QTest::newRow("whole pieces") << qint64(3000) << qint64(1000);
        QTest::newRow("one piece, smaller than its size") << qint64(999) << qint64(1000);
        // Pieces of several steps of the copy, off any block boundary.
        QTest::newRow("pieces of megabytes") << qint64(9 << 20) + 5 << qint64(4 << 20) + 1;
    }
    void hashesMatchTheTools() {
        QFETCH(qint64, size);
        QFETCH(qint64, pieceSize);
        // Without the tool there is nothing to compare against, so the row is skipped rather than
        // failed.
        const QString sha256sum = QStandardPaths::findExecutable(QStringLiteral("sha256sum"));
        if (sha256sum.isEmpty())
            QSKIP("sha256sum is not installed");
        const QString work = TestEnvironment().NewFolder();
        const QByteArray data = RandomBytes(size, quint32(size));
        WriteTestFile(work + "data.bin", data);
        TScriptedUserPort port;
        TSplitRequest request =
            SplitRequestFor(work + "data.bin", work + "set/", true, pieceSize, false);
        request.hashList = true;
        QCOMPARE(SplitFile(port, request), TOutcome::Done);
        QCOMPARE(port.Messages(), QStringList{kSplitDone});

        // Runs sha256sum from inside the folder with a bare name, so each output line carries only
        // the file name, as the list does. An empty array is returned if the tool does not finish
        // in time.
        const auto sumOf = [&](const QString& folder, const QString& name) {
            QProcess tool;
            tool.setWorkingDirectory(folder);
            tool.start(sha256sum, {name});
            return tool.waitForFinished() ? tool.readAllStandardOutput() : QByteArray();
        };
        QByteArray expected;
        const qint64 pieces = (size + pieceSize - 1) / pieceSize;
        // The expected list has one sha256sum line per piece in piece order, then the whole
        // source's line prefixed with "# ". For the empty file it is just the "# " line.
        for (int i = 1; i <= pieces; ++i)
            expected += sumOf(work + "set/", QStringLiteral("databin") + PieceExtensionForTest(i));
        expected += "# " + sumOf(work, QStringLiteral("data.bin"));
        QCOMPARE(ReadTestFile(work + "set/databin.sha256"), expected);
        // Splitting on '\r' leaves each later field starting with '\n', which trimmed removes.
        // value(3) is the CRC line, and an empty array if the descriptor has fewer lines.
        const QList<QByteArray> lines = ReadTestFile(work + "set/databin.qvx").split('\r');
        QCOMPARE(lines.value(3).trimmed(),
                 QByteArray::number(size > 0 ? qint32(ZlibCrc(data)) : 0));

        TScriptedUserPort joiner;
        QDir().mkpath(work + "out");
        QCOMPARE(JoinFiles(joiner, JoinRequestFor(work + "set/databin.qvx", work + "out/")),
                 TOutcome::Done);
        QCOMPARE(joiner.Messages(), QStringList{kJoinDone});
        QCOMPARE(ReadTestFile(work + "out/data.bin"), data);
    }

    // Stop pressed in the middle of a piece, while the hashes are still being computed beside
    // the copy, cancels split and join alike: "Canceled by user!" once, no list, no descriptor,
    // no joined file, and no thread left running.
    void stopWhileHashing() {
        const QString work = TestEnvironment().NewFolder();
        // Small copy blocks (4096 bytes, as abortDuringAPieceCancelsOnce measures) make many
        // progress updates per piece.
        WriteIntegerSetting(SettingName::BufferSize, 4);
        // 24 MiB in 10 MiB pieces is three pieces: 10, 10 and 4 MiB.
        WriteTestFile(work + "big", RandomBytes(24 << 20, 8));
        // Thread count taken before the split, so the checks after each cancel prove the hashing
        // threads were all joined.
        const int threads = ThreadCountForTest();
        TScriptedUserPort splitter;
        splitter.abortAfterUpdates = 9; // in piece 2 of 3, each of several steps
        TSplitRequest request = SplitRequestFor(work + "big", work + "cut/", true, 10 << 20, false);
        request.hashList = true;
        QCOMPARE(SplitFile(splitter, request), TOutcome::Cancelled);
        QCOMPARE(splitter.Messages(), QStringList{ApplicationTitle() + "|Canceled by user!|16"});
        // Same count as before the split: cancelling left no hashing thread behind.
        QCOMPARE(ThreadCountForTest(), threads);
        QVERIFY(!QFile::exists(work + "cut/big.qvx") && !QFile::exists(work + "cut/big.sha256"));

        TScriptedUserPort whole;
        // A full split into another folder gives the join a complete set to cancel.
        request.destinationDir = work + "set/";
        QCOMPARE(SplitFile(whole, request), TOutcome::Done);
        TScriptedUserPort joiner;
        // The join is stopped at the same update count as the split.
        joiner.abortAfterUpdates = 9;
        QDir().mkpath(work + "out");
        QCOMPARE(JoinFiles(joiner, JoinRequestFor(work + "set/big.qvx", work + "out/")),
                 TOutcome::Cancelled);
        QCOMPARE(joiner.Messages(), QStringList{ApplicationTitle() + "|Canceled by user!|16"});
        QCOMPARE(ThreadCountForTest(), threads);
        // No joined file under any name in out/.
        QVERIFY(Entries(work + "out/").isEmpty());
        QVERIFY(TemporaryFilesLeft().isEmpty());
    }

    // port.percents records every progress value, in order, for the pieces of one split.
    void progressFollowsBlocks() {
        const QString work = TestEnvironment().NewFolder();
        WriteTestFile(work + "src", RandomBytes(250000, 1));
        TScriptedUserPort port;
        // The set goes into the source's own folder.
        SplitFile(port, SplitRequestFor(work + "src", work, false, 100000, false));
        // Default buffer 102400: pieces 1 and 2 in one block each, piece 3 (50000) too.
        QCOMPARE(port.percents, (QList<int>{0, 100, 100, 0, 100, 100, 0, 100, 100}));

        // The setting is read when the split starts, so it governs only the splits that follow it.
        WriteIntegerSetting(SettingName::BufferSize, 0); // clamped to 4 KiB
        TScriptedUserPort small;
        WriteTestFile(work + "small", RandomBytes(10000, 2));
        SplitFile(small, SplitRequestFor(work + "small", work + "s/", false, 10000, false));
        // 10000 bytes in 4096-byte blocks: 4096/10000 rounds to 41 and 8192/10000 to 82. The last
        // block reaches 100, and the piece's end reports 100 again.
        QCOMPARE(small.percents, (QList<int>{0, 41, 82, 100, 100}));
        WriteIntegerSetting(SettingName::BufferSize, 5000); // clamped to 1 MiB
        TScriptedUserPort large;
        WriteTestFile(work + "large", RandomBytes(3 << 20, 3));
        SplitFile(large, SplitRequestFor(work + "large", work + "l/", false, 3 << 20, false));
        // 3 MiB in 1 MiB blocks: 33.3 rounds to 33, 66.7 to 67, then 100 twice.
        QCOMPARE(large.percents, (QList<int>{0, 33, 67, 100, 100}));
    }

    void checksumMismatchWarnsAndKeepsOutput_data() {
        QTest::addColumn<bool>("viaTemp");
        QTest::newRow("direct") << false;
        QTest::newRow("temp") << true;
    }
    void checksumMismatchWarnsAndKeepsOutput() {
        QFETCH(bool, viaTemp);
        const QString work = TestEnvironment().NewFolder();
        const QByteArray data = RandomBytes(300001, 9);
        WriteTestFile(work + "a.dat", data);
        TScriptedUserPort port;
        SplitFile(port, SplitRequestFor(work + "a.dat", work + "set/", true, 100000, false));
        // Piece 2 covers source bytes 100000 to 199999.
        QByteArray piece = ReadTestFile(work + "set/adat.2__");
        // Flipping the low bit of byte 5000 of piece 2 changes byte 105000 of the joined file.
        piece[5000] = char(piece[5000] ^ 1);
        WriteTestFile(work + "set/adat.2__", piece);

        TScriptedUserPort joiner;
        QDir().mkpath(work + "out");
        QDir().mkpath(work + "out2");
        Join(joiner, viaTemp, work + "set/adat.qvx", work + "out/");
        // The mismatch is a warning, not an error: the join's only message, with the output kept.
        QCOMPARE(joiner.Messages(), QStringList{"Compare checksum|Invalid checksum!|48"});
        // The output stays as joined, on either route.
        QByteArray joined = data;
        joined[105000] = char(joined[105000] ^ 1);
        QCOMPARE(ReadTestFile(work + "out/a.dat"), joined);
        QVERIFY(TemporaryFilesLeft().isEmpty());

        // Without a stored checksum nothing is compared.
        WriteTestFile(work + "set/adat.qvx", "adat\r\na.dat\r\n4\r\n0\r\n95\r\n");
        TScriptedUserPort unchecked;
        // The join goes into out2, so no question about the first join's output comes up.
        Join(unchecked, viaTemp, work + "set/adat.qvx", work + "out2/");
        QCOMPARE(unchecked.Messages(), QStringList{kJoinDone});
    }

    void zeroPiecesWithChecksumWarnsFirst() {
        const QString work = TestEnvironment().NewFolder();
        // The descriptor claims zero pieces but a nonzero CRC. The empty result's CRC cannot
        // match, so the warning appears even though nothing was copied.
        WriteTestFile(work + "e.qvx", "e\r\ne.txt\r\n0\r\n12345\r\n95\r\n");
        TScriptedUserPort port;
        JoinFiles(port, JoinRequestFor(work + "e.qvx", work));
        QCOMPARE(port.Messages(), QStringList{"Compare checksum|Invalid checksum!|48"});
        // The empty output file is still created beside the descriptor.
        QVERIFY(QFile::exists(work + "e.txt"));
    }

    void missingPieceIsAskedFor() {
        const QString work = TestEnvironment().NewFolder();
        const QByteArray data = RandomBytes(250000, 4);
        WriteTestFile(work + "m.bin", data);
        TScriptedUserPort splitter;
        SplitFile(splitter, SplitRequestFor(work + "m.bin", work + "set/", true, 100000, false));
        // Moved to another folder under a name without a piece extension, so only the scripted
        // choice can find it.
        const QString elsewhere = TestEnvironment().NewFolder(QStringLiteral("disk2")) + "renamed";
        QVERIFY(QFile::rename(work + "set/mbin.2__", elsewhere));

        QDir().mkpath(work + "out");
        QDir().mkpath(work + "out2");
        TScriptedUserPort port;
        // Queues the path the file dialog will return.
        port.ThenChoose(elsewhere);
        JoinFiles(port, JoinRequestFor(work + "set/mbin.qvx", work + "out/"));
        QCOMPARE(port.events.size(), 2);
        QCOMPARE(port.events[0].kind, TKind::ChooseFile);
        QCOMPARE(port.events[0].caption, QStringLiteral("Choose a file"));
        // The dialog opens at the missing piece's expected path, filtered on its extension.
        QCOMPARE(port.lastChooseStart, work + "set/mbin.2__");
        QCOMPARE(port.lastFilterName, QStringLiteral(".2__"));
        QCOMPARE(port.lastFilterPattern, QStringLiteral("*.2__"));
        QCOMPARE(port.Messages(), QStringList{kJoinDone});
        QCOMPARE(ReadTestFile(work + "out/m.bin"), data);

        TScriptedUserPort cancel;
        // An empty choice stands for a cancelled dialog.
        cancel.ThenChoose(QString());
        JoinFiles(cancel, JoinRequestFor(work + "set/mbin.qvx", work + "out2/"));
        QCOMPARE(cancel.Messages(), QStringList{ApplicationTitle() + "|Canceled by user!|16"});
        // Neither the target nor a partial or temporary file is left.
        QCOMPARE(Entries(work + "out2/"), QStringList()); // no partial file under any name
    }

    // One file of an earlier set in the way is asked about as the design asks about a file:
    // Yes replaces it without a second question, No and Cancel keep it and stop at once.
    void existingPieceIsAskedAboutOnce() {
        const QString work = TestEnvironment().NewFolder();
        const QByteArray data = RandomBytes(1500, 5);
        WriteTestFile(work + "x.y", data);
        const QString piece = work + "set/xy.1__";
        // The question's caption is the piece's file name, and its text is the standard replace
        // question for the piece's full path.
        const QString asked = "xy.1__|" + Question(piece) + "|52";
        // No and Cancel behave alike: the split ends Cancelled after the question, and the old
        // piece is neither deleted nor overwritten.
        for (const int answer : {MsgAnswer::No, MsgAnswer::Cancel}) {
            WriteTestFile(piece, "old piece");
            TScriptedUserPort keep;
            keep.Then(answer);
            QCOMPARE(
                SplitFile(keep, SplitRequestFor(work + "x.y", work + "set/", false, 1000, false)),
                TOutcome::Cancelled);
            QCOMPARE(keep.Messages(),
                     (QStringList{asked, ApplicationTitle() + "|Canceled by user!|16"}));
            QCOMPARE(keep.events.first().ask, TAsk::ReplaceSet);
            QCOMPARE(Entries(work + "set/"), QStringList{"xy.1__"});
            QCOMPARE(ReadTestFile(piece), QByteArray("old piece"));
        }
        TScriptedUserPort port;
        port.Then(MsgAnswer::Yes);
        QCOMPARE(SplitFile(port, SplitRequestFor(work + "x.y", work + "set/", false, 1000, false)),
                 TOutcome::Done);
        QCOMPARE(port.Messages(), (QStringList{asked, kSplitDone}));
        // Only the question and the final message: answering Yes is not followed by a delete
        // confirmation.
        QCOMPARE(port.events.size(), 2); // no delete confirmation
        // 1500 bytes in pieces of 1000: piece 1 holds the first 1000 bytes.
        QCOMPARE(ReadTestFile(piece), data.left(1000));
    }

    // Through the temporary directory the same one question comes before the first piece, and
    // the file operation does not ask again as it puts the pieces in place.
    void earlierDescriptorAndBatchAreOneQuestion() {
        const QString work = TestEnvironment().NewFolder();
        WriteTestFile(work + "d.txt", "content");
        for (const bool viaTemp : {false, true}) {
            // Three files of an old set, recreated before each route so both routes see the same
            // folder.
            WriteTestFile(work + "dtxt.qvx", "old");
            WriteTestFile(work + "dtxt.bat", "old");
            WriteTestFile(work + "dtxt.1__", "old");
            const TRoute route = viaTemp ? TRoute::ViaTemp : TRoute::Direct;
            // The question counts the old files and names the first and last in name order, joined
            // by an ellipsis (U+2026). The folder is given without its trailing slash.
            const QString asked =
                QStringLiteral("dtxt.qvx|3 files of an earlier set of d.txt are in %1 (dtxt.1__ "
                               "%2 dtxt.qvx). Replace them?|52")
                    .arg(work.chopped(1), QString(QChar(0x2026)));
            TScriptedUserPort port;
            port.Then(MsgAnswer::Yes);
            QCOMPARE(
                SplitFile(port, SplitRequestFor(work + "d.txt", work, false, 100, true, route)),
                TOutcome::Done);
            QCOMPARE(port.Messages(), (QStringList{asked, kSplitDone}));
            QCOMPARE(port.events.size(), 2);
            // The batch file was rewritten for the new set, not kept from the old one.
            QVERIFY(ReadTestFile(work + "dtxt.bat").startsWith("ECHO OFF"));
            // Seven bytes in pieces of 100 fit in piece 1.
            QCOMPARE(ReadTestFile(work + "dtxt.1__"), QByteArray("content"));
        }
        QVERIFY(TemporaryFilesLeft().isEmpty());
    }

    void abortDuringAPieceCancelsOnce() {
        const QString work = TestEnvironment().NewFolder();
        WriteIntegerSetting(SettingName::BufferSize, 4);
        WriteTestFile(work + "big", RandomBytes(100000, 6));
        for (bool viaTemp : {false, true}) {
            TScriptedUserPort port;
            port.abortAfterUpdates = 3; // during piece 1, after its first two steps
            // Each route writes into its own folder, so the two outcomes can be inspected
            // separately.
            Split(port, viaTemp, work + "big", work + (viaTemp ? "t/" : "d/"), true, 50000);
            QCOMPARE(port.Messages(), QStringList{ApplicationTitle() + "|Canceled by user!|16"});
            QCOMPARE(port.openProgressWindows, 0);
            // The descriptor is only written after the last piece, so a cancelled split has none.
            QVERIFY(!QFile::exists(work + "d/big.qvx"));
        }
        // On the direct route, piece 1 keeps the two 4096-byte blocks written before the abort.
        // The temporary route leaves nothing in t/.
        QCOMPARE(QFileInfo(work + "d/big.1__").size(), 2 * 4096); // partial piece stays
        QVERIFY(Entries(work + "t/").isEmpty());
        QVERIFY(TemporaryFilesLeft().isEmpty());

        // Abort pressed while the block before the last one is shown still cancels.
        TScriptedUserPort last;
        // One piece of exactly two 4096-byte blocks. The abort at update 2 falls while the first
        // block is shown.
        WriteTestFile(work + "one", RandomBytes(8192, 7));
        last.abortAfterUpdates = 2;
        SplitFile(last, SplitRequestFor(work + "one", work + "o/", false, 8192, false));
        QCOMPARE(last.Messages(), QStringList{ApplicationTitle() + "|Canceled by user!|16"});
    }

    void lockedSourceAsksRetry() {
        const QString work = TestEnvironment().NewFolder();
        WriteTestFile(work + "locked", "12345");
        // A separate descriptor holds an exclusive flock on the source, so the split finds it
        // locked.
        const int holder = ::open(QFile::encodeName(work + "locked").constData(), O_RDONLY);
        QVERIFY(::flock(holder, LOCK_EX) == 0);
        TScriptedUserPort port;
        // The second Retry's callback closes the holder and releases the lock, so the third
        // attempt succeeds. The expected text is the system message for EAGAIN.
        port.Then(MsgAnswer::Retry).Then(MsgAnswer::Retry, [holder] { ::close(holder); });
        SplitFile(port, SplitRequestFor(work + "locked", work + "s/", false, 2, false));
        const QString busy = "Error|Resource temporarily unavailable|21";
        QCOMPARE(port.Messages(), (QStringList{busy, busy, kSplitDone}));
        // 5 bytes in 2-byte pieces gives 3 pieces plus the descriptor (batch is off).
        QCOMPARE(Entries(work + "s/").size(), 4);
    }

    void destinationThatCannotBeMade() {
        const QString work = TestEnvironment().NewFolder();
        WriteTestFile(work + "src", "abc");
        // afile is a regular file, so no folder can be made beneath it and the system answers
        // ENOTDIR.
        WriteTestFile(work + "afile", "x");
        TScriptedUserPort port;
        // Retry repeats the same failing attempt, so the question appears twice before Cancel.
        port.Then(MsgAnswer::Retry).Then(MsgAnswer::Cancel);
        // Cancel to the error's question ends the split as that error: nobody cancelled a copy.
        QCOMPARE(
            SplitFile(port, SplitRequestFor(work + "src", work + "afile/sub/", false, 1, false)),
            TOutcome::Failed);
        // The question's caption is the folder that could not be made.
        const QString asked = work + "afile/sub/|Not a directory|37";
        QCOMPARE(port.Messages(), (QStringList{asked, asked}));
    }

    void namesThatCannotTravelStopBeforeAnyPiece_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("batch");
        // The split must refuse these names before writing anything: a line break, a quote when a
        // batch file is asked for, and a name made only of dots.
        QTest::newRow("line break") << "two\nlines.txt" << false;
        QTest::newRow("quote with batch") << "say \"hi\".txt" << true;
        QTest::newRow("only dots") << "..." << false;
    }
    void namesThatCannotTravelStopBeforeAnyPiece() {
        QFETCH(QString, name);
        QFETCH(bool, batch);
        const QString work = TestEnvironment().NewFolder();
        WriteTestFile(work + name, "data");
        for (bool viaTemp : {false, true}) {
            TScriptedUserPort port;
            Split(port, viaTemp, work + name, work + "out/", false, 2, batch);
            // Exactly one event, an error naming the file, and the destination folder is never
            // created.
            QCOMPARE(port.events.size(), 1);
            QCOMPARE(port.Last().caption, QStringLiteral("Error"));
            QVERIFY(port.Last().text.contains(name));
            QVERIFY(!QDir(work + "out").exists());
        }
    }

    void hostileDescriptorsTouchNothing_data() {
        QTest::addColumn<QByteArray>("content");
        // Each descriptor names a source or base that would lead out of the set's folder or into a
        // subfolder of it.
        QTest::newRow("parent source") << QByteArray("x\r\n../escaped\r\n1\r\n");
        QTest::newRow("absolute source") << QByteArray("x\r\n/tmp/abs\r\n1\r\n");
        QTest::newRow("nested source") << QByteArray("x\r\na/b\r\n1\r\n");
        QTest::newRow("parent base") << QByteArray("..\r\nfine\r\n1\r\n");
        QTest::newRow("base into other folder") << QByteArray("../x\r\nfine\r\n1\r\n");
    }
    void hostileDescriptorsTouchNothing() {
        QFETCH(QByteArray, content);
        const QString work = TestEnvironment().NewFolder();
        WriteTestFile(work + "sets/h.qvx", content);
        // A real x.1__ sits beside the descriptor, so base "x" finds its piece and the refusal
        // comes from the names alone.
        WriteTestFile(work + "sets/x.1__", "piece");
        for (bool viaTemp : {false, true}) {
            TScriptedUserPort port;
            Join(port, viaTemp, work + "sets/h.qvx", work + "out/");
            QCOMPARE(port.Messages(), QStringList{"Error|Invalid File: " + work + "sets/h.qvx|16"});
        }
        // Nothing was written at the work folder's top level, the set folder holds only what the
        // test put there, and out/ was never made.
        QCOMPARE(Entries(work), QStringList());
        QCOMPARE(Entries(work + "sets"), (QStringList{"h.qvx", "x.1__"}));
        QVERIFY(!QDir(work + "out").exists());
        QVERIFY(TemporaryFilesLeft().isEmpty());
    }

    void workingDirectoryFallsBackToTempDir() {
        // A folder that does not exist falls back to the temporary folder.
        QCOMPARE(WorkingDirectory("/no/such/folder"), TempDir());
        const QString mine = TestEnvironment().NewFolder(QStringLiteral("work"));
        // An existing folder given without a trailing slash comes back with one.
        QCOMPARE(WorkingDirectory(mine.chopped(1)), mine);
    }

    // A link planted under the next random name is skipped, never followed.
    void temporaryNameSkipsPlantedEntries() {
        const QString dir = TestEnvironment().NewFolder();
        // Two generators with the same seed draw the same sequence, so probe predicts the first
        // name that random will produce.
        QRandomGenerator probe(42), random(42);
        const QString first = NewTemporaryPath(dir, probe);
        QVERIFY(QRegularExpression("/Qvx[0-9A-F]{6}\\.tmp$").match(first).hasMatch());
        // Plants a symbolic link at the predicted name, pointing to a file that does not exist.
        QVERIFY(QFile::link(dir + "victim", first));
        const QString second = NewTemporaryPath(dir, random);
        // The occupied name is skipped, the link is left in place, and nothing is created through
        // it.
        QVERIFY(second != first);
        QVERIFY(QFileInfo(first).isSymLink());
        QVERIFY(!QFile::exists(dir + "victim"));
    }

    // Files are built in a folder every user shares: while one is built, nobody else may read
    // it; once in place it has the mode of any new file.
    void temporaryFilesAreOwnersOnly_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("split via temp") << "split";
        QTest::newRow("join via temp") << "join";
        QTest::newRow("join direct") << "join direct";
    }
    void temporaryFilesAreOwnersOnly() {
        QFETCH(QString, operation);
        const QString work = TestEnvironment().NewFolder();
        const QString shared = SharedFolder();
        if (shared.isEmpty())
            QSKIP("needs root and setpriv to act as another user");
        // Temporary files now go to the shared, world-writable folder.
        WriteStringSetting(SettingName::StandartTempPath, shared);
        // With umask 002 an ordinary new file is 0664. The scope guard restores the umask even
        // when a comparison ends the slot early.
        const mode_t umask = ::umask(002);
        const auto restoreUmask = qScopeGuard([umask] { ::umask(umask); });
        WriteTestFile(work + "secret.bin", RandomBytes(3000, 5));
        TScriptedUserPort splitter;
        // During a split via the temporary folder, every progress update tries to read each new
        // temporary file there as another user.
        if (operation == "split")
            splitter.onProgress = [&](int) { Probe(shared); };
        // Only the split rows take the temporary route. For the join rows the split is direct and
        // merely prepares the set.
        Split(splitter, operation == "split", work + "secret.bin", work + "set/", false, 1000);
        QCOMPARE(splitter.Messages(), QStringList{kSplitDone});
        if (operation != "split") {
            QDir().mkpath(work + "out");
            TScriptedUserPort joiner;
            // A join via temp builds in the shared folder. A direct join builds in out/, so that
            // is where it is probed.
            joiner.onProgress = [&](int) { Probe(operation == "join" ? shared : work + "out/"); };
            Join(joiner, operation == "join", work + "set/secretbin.qvx", work + "out/");
            QCOMPARE(joiner.Messages(), QStringList{kJoinDone});
            // Once in place the joined file has the ordinary 0664 mode, not the owner-only mode it
            // was built with.
            QCOMPARE(ModeOf(work + "out/secret.bin"), 0664u);
        }
        for (const QString& name : Entries(work + "set/"))
            QCOMPARE(ModeOf(work + "set/" + name), 0664u);
        QCOMPARE(readByOthers_, QStringList());
        // A 3000-byte source in 1000-byte pieces builds three temporary files; a join builds one.
        QCOMPARE(probed_.size(), operation == "split" ? 3 : 1);
    }

    // Each file is built under a name of its own, drawn afresh: a file another user puts at a
    // name used before is left alone, and the split goes on.
    void foreignFileAtAFormerTemporaryNameStopsNothing() {
        const QString work = TestEnvironment().NewFolder();
        const QString shared = SharedFolder();
        if (shared.isEmpty())
            QSKIP("needs root and setpriv to act as another user");
        WriteStringSetting(SettingName::StandartTempPath, shared);
        WriteTestFile(work + "three.bin", RandomBytes(3000, 8));
        // Names are collected at progress updates, so the temporary files are listed in the order
        // they appear.
        QStringList names; // of the pieces' temporary files, in order
        QString planted;
        TScriptedUserPort port;
        port.onProgress = [&](int) {
            for (const QString& name :
                 QDir(shared).entryList({QStringLiteral("Qvx*.tmp")}, QDir::Files))
                if (name != planted && !names.contains(name))
                    names << name;
        };
        port.onProcessMessages = [&](int) {
            // Once the first piece's temporary file has been moved away, another user creates a
            // file under that same name.
            if (planted.isEmpty() && names.size() == 1 && !QFile::exists(shared + names.first())) {
                planted = names.first();
                QCOMPARE(AsAnotherUser({QStringLiteral("touch"), shared + planted}), 0);
            }
        };
        SplitFile(port, SplitRequestFor(work + "three.bin", work + "out/", false, 1000, true,
                                        TRoute::ViaTemp));
        QCOMPARE(port.Messages(), QStringList{kSplitDone});
        // Three distinct names besides the planted one: every later piece drew a fresh name
        // instead of stopping on the occupied one.
        QCOMPARE(names.size(), 3);
        // The split removed its own temporary files and left the foreign one.
        QCOMPARE(QDir(shared).entryList(QDir::Files), QStringList{planted});
        // The planted file belongs to uid 65534, the user that AsAnotherUser switches to.
        QCOMPARE(QFileInfo(shared + planted).ownerId(), 65534u);
        QCOMPARE(Entries(work + "out/"),
                 (QStringList{"threebin.1__", "threebin.2__", "threebin.3__", "threebin.bat",
                              "threebin.qvx"}));
    }

    // A piece that is a link out of the set's folder is refused, whatever it holds: a join by
    // root would otherwise copy any file it can read into one that others can. A link within
    // the folder is a piece like any other, whether it names its file from the root or from
    // the folder (and a relative one out of it climbs with "..").
    void pieceLinkedOutOfTheSetFolder_data() {
        QTest::addColumn<bool>("viaTemp");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<bool>("relative");
        // Eight rows: route times link inside or outside the folder, times absolute or relative
        // target.
        for (const bool viaTemp : {false, true})
            for (const bool inside : {false, true})
                for (const bool relative : {false, true})
                    QTest::addRow("%s, %s link %s", viaTemp ? "temp" : "direct",
                                  relative ? "relative" : "absolute", inside ? "within" : "out")
                        << viaTemp << inside << relative;
    }
    void pieceLinkedOutOfTheSetFolder() {
        QFETCH(bool, viaTemp);
        QFETCH(bool, inside);
        QFETCH(bool, relative);
        const QString work = TestEnvironment().NewFolder();
        const QByteArray data = RandomBytes(2500, 3);
        WriteTestFile(work + "a.bin", data);
        TScriptedUserPort splitter;
        SplitFile(splitter, SplitRequestFor(work + "a.bin", work + "set/", false, 1000, false));
        const QString piece = work + "set/abin.2__";
        const QString real = work + (inside ? "set/moved" : "private/moved");
        QDir().mkpath(work + "private");
        // Absolute rows point at the real path. Relative rows use "moved" within the folder, or
        // climb with "../private/moved" out of it.
        const QString target = !relative ? real : inside ? "moved" : "../private/moved";
        // Piece 2 becomes a link to the same bytes moved elsewhere, so only the link's place
        // decides the outcome.
        QVERIFY(QFile::rename(piece, real) && QFile::link(target, piece));
        QDir().mkpath(work + "out");
        TScriptedUserPort port;
        Join(port, viaTemp, work + "set/abin.qvx", work + "out/");
        if (inside) {
            QCOMPARE(port.Messages(), QStringList{kJoinDone});
            QCOMPARE(ReadTestFile(work + "out/a.bin"), data);
        } else {
            // The error names both the link and the real file it resolves to.
            QCOMPARE(port.Messages(),
                     QStringList{"Error|" + piece + " leads out of the set's folder, to " + real +
                                 ".|16"});
            QCOMPARE(Entries(work + "out"), QStringList());
        }
        QVERIFY(TemporaryFilesLeft().isEmpty());
    }

    // A destination folder taken away between two pieces stops the split the same way on both
    // routes: the system's reason with Retry and Cancel, and no folder made anew.
    void destinationFolderGoneMidway_data() {
        QTest::addColumn<bool>("viaTemp");
        QTest::newRow("direct") << false;
        QTest::newRow("via temp") << true;
    }
    void destinationFolderGoneMidway() {
        QFETCH(bool, viaTemp);
        const QString work = TestEnvironment().NewFolder();
        WriteTestFile(work + "g.bin", RandomBytes(3000, 4));
        TScriptedUserPort port;
        // As soon as the first piece is the folder's only file, the whole destination folder is
        // removed.
        port.onProcessMessages = [&](int) {
            if (Entries(work + "out/") == QStringList{"gbin.1__"})
                QVERIFY(QDir(work + "out").removeRecursively());
        };
        port.Then(MsgAnswer::Retry).Then(MsgAnswer::Cancel);
        Split(port, viaTemp, work + "g.bin", work + "out/", false, 1000);
        // Both questions carry the system text for ENOENT.
        const QString gone = "Error|" + SystemErrorText(ENOENT) + "|21";
        QCOMPARE(port.Messages(), (QStringList{gone, gone}));
        // Retry did not recreate the folder.
        QVERIFY(!QDir(work + "out").exists());
        QVERIFY(TemporaryFilesLeft().isEmpty());
    }

    // A pipe is no file to read: it would block the copy for ever.
    void pipeAsSourceIsAskedForAgain() {
        const QString work = TestEnvironment().NewFolder();
        // Creates a named pipe where the source should be.
        QVERIFY(::mkfifo(QFile::encodeName(work + "pipe").constData(), 0600) == 0);
        TScriptedUserPort port;
        // The split asks for another source file, and the empty choice cancels.
        port.ThenChoose(QString());
        SplitFile(port, SplitRequestFor(work + "pipe", work + "out/", false, 10, false));
        QCOMPARE(port.events.first().kind, TKind::ChooseFile);
        QCOMPARE(port.Messages(), QStringList{ApplicationTitle() + "|Canceled by user!|16"});
    }

    void pieceSizeBelowOneByteIsRefused() {
        const QString work = TestEnvironment().NewFolder();
        WriteTestFile(work + "z.txt", "abc");
        for (bool viaTemp : {false, true}) {
            TScriptedUserPort port;
            // A piece size of 0 is refused on both routes.
            Split(port, viaTemp, work + "z.txt", work + "out/", false, 0);
            QCOMPARE(port.Messages(), QStringList{"Split|Min. 1 Byte.|48"});
        }
        // The refusal comes before the destination folder is created.
        QVERIFY(!QDir(work + "out").exists());
    }

    // A dangling link where a new file goes is asked about like a file, never written through.
    void danglingLinkAtTargetIsNotFollowed() {
        const QString work = TestEnvironment().NewFolder();
        WriteTestFile(work + "s.txt", "abc");
        QDir().mkpath(work + "out");
        // A dangling link occupies piece 1's name, pointing to a file that does not exist.
        QVERIFY(QFile::link(work + "outside", work + "out/stxt.1__"));
        TScriptedUserPort port;
        port.Then(MsgAnswer::Cancel);
        SplitFile(port, SplitRequestFor(work + "s.txt", work + "out/", false, 10, false));
        // The question is the same as for an existing piece.
        QCOMPARE(port.events.first().text, Question(work + "out/stxt.1__"));
        // Cancelling left the link's target uncreated.
        QVERIFY(!QFile::exists(work + "outside"));
    }

    // An operation holds its set: a second one on the same set, started while the first
    // copies, is refused naming the set and touches nothing; the first ends as it would alone.
    void secondOperationOnASetIsRefused() {
        const QString work = TestEnvironment().NewFolder();
        const QByteArray data = RandomBytes(300000, 21);
        WriteTestFile(work + "s.bin", data);
        TScriptedUserPort first;
        // Builds a set of three pieces and a descriptor (checksum on, no batch file).
        SplitFile(first, SplitRequestFor(work + "s.bin", work + "set/", true, 100000, false));
        // The set is named as the refused operation was asked for it.
        const QString busy =
            "Error|The set " + work + "link/sbin is in use by another operation.|16";
        for (const bool viaTemp : {false, true}) {
            const TRoute route = viaTemp ? TRoute::ViaTemp : TRoute::Direct;
            QStringList secondMessages;
            TOutcome secondOutcome = TOutcome::Done;
            TScriptedUserPort joiner;
            // At the join's second progress update, a split into the same folder, reached through
            // a link, is started.
            joiner.onProgress = [&](int updates) {
                if (updates != 2)
                    return;
                // A re-split into the set's folder, from a link to it, while the join runs.
                TScriptedUserPort second;
                secondOutcome = SplitFile(second, SplitRequestFor(work + "s.bin", work + "link/",
                                                                  false, 1000, false, route));
                secondMessages = second.Messages();
            };
            // The link left by the previous iteration is removed before it is made again.
            QFile::remove(work + "link");
            QVERIFY(QFile::link(work + "set", work + "link"));
            const QString out = TestEnvironment().NewFolder(QStringLiteral("out"));
            QCOMPARE(JoinFiles(joiner, JoinRequestFor(work + "set/sbin.qvx", out, route)),
                     TOutcome::Done);
            // The second split fails with the busy message while the join still finishes Done.
            QCOMPARE(secondOutcome, TOutcome::Failed);
            QCOMPARE(secondMessages, QStringList{busy});
            QCOMPARE(ReadTestFile(out + "s.bin"), data);
            // The set is exactly as the first split left it: the refused split wrote nothing.
            QCOMPARE(Entries(work + "set/"),
                     (QStringList{"sbin.1__", "sbin.2__", "sbin.3__", "sbin.qvx"}));
        }
        // Released at the end: the next operation runs.
        TScriptedUserPort after;
        // Once the joins have ended, another join on the same set succeeds, so the hold was
        // released.
        QCOMPARE(
            JoinFiles(after, JoinRequestFor(work + "set/sbin.qvx", TestEnvironment().NewFolder())),
            TOutcome::Done);
    }

    // A source that grows while it is cut stops the split with a message naming it, before
    // any descriptor is written; one that shrinks inside a piece as well.
    void sourceChangingSizeStopsTheSplit_data() {
        QTest::addColumn<bool>("viaTemp");
        QTest::addColumn<bool>("grow");
        QTest::newRow("grows, direct") << false << true;
        QTest::newRow("grows, via temp") << true << true;
        QTest::newRow("shrinks, direct") << false << false;
    }
    void sourceChangingSizeStopsTheSplit() {
        QFETCH(bool, viaTemp);
        QFETCH(bool, grow);
        const QString work = TestEnvironment().NewFolder();
        // 4096-byte blocks give several progress updates inside each 20000-byte piece.
        WriteIntegerSetting(SettingName::BufferSize, 4);
        WriteTestFile(work + "g.bin", RandomBytes(50000, 22));
        TScriptedUserPort port;
        // At the third update the source is resized, from 50000 bytes to 90000 or to 9000.
        port.onProgress = [&](int updates) {
            if (updates != 3)
                return;
            QFile file(work + "g.bin");
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Shrinking to 9000 bytes cuts inside piece 1, which covers bytes 0 to 19999.
            QVERIFY(file.resize(grow ? 90000 : 9000));
        };
        const TOutcome outcome =
            SplitFile(port, SplitRequestFor(work + "g.bin", work + "set/", true, 20000, false,
                                            viaTemp ? TRoute::ViaTemp : TRoute::Direct));
        QCOMPARE(outcome, TOutcome::Failed);
        QCOMPARE(port.Messages(), QStringList{"Error|The file " + work +
                                              "g.bin changed its size while it was read.|16"});
        // No descriptor was written, and no temporary file was left.
        QVERIFY(!QFile::exists(work + "set/gbin.qvx"));
        QVERIFY(TemporaryFilesLeft().isEmpty());
    }

    // The hash list is checked on the bytes the join writes: a piece changed after the check
    // before the join (here while the replace question waits) ends it as a checksum failure,
    // named, with the target as it was.
    void pieceChangedAfterTheCheckIsCaught() {
        const QString work = TestEnvironment().NewFolder();
        const QByteArray data = RandomBytes(2500, 23);
        WriteTestFile(work + "h.bin", data);
        TScriptedUserPort splitter;
        TSplitRequest request = SplitRequestFor(work + "h.bin", work + "set/", false, 1000, false);
        request.hashList = true;
        QCOMPARE(SplitFile(splitter, request), TOutcome::Done);
        QCOMPARE(splitter.Messages(), QStringList{kSplitDone});
        // An existing target, so the join must ask before replacing it.
        WriteTestFile(work + "out/h.bin", "old");
        TScriptedUserPort port;
        // While the replace question is open, piece 2 is changed after the hash check, so only the
        // hashes of the bytes actually written catch it. The second Yes answers the delete
        // confirmation.
        port.Then(MsgAnswer::Yes,
                  [&] {
                      QByteArray piece = ReadTestFile(work + "set/hbin.2__");
                      piece[0] = char(piece[0] ^ 1);
                      WriteTestFile(work + "set/hbin.2__", piece);
                  })
            .Then(MsgAnswer::Yes); // the delete confirmation
        QCOMPARE(JoinFiles(port, JoinRequestFor(work + "set/hbin.qvx", work + "out/")),
                 TOutcome::ChecksumMismatch);
        const QStringList messages = port.Messages();
        // Three messages: the replace question, the corrupt-piece error naming piece 2 and its
        // hash, and "Nothing was joined."
        QCOMPARE(messages.size(), 3);
        QVERIFY2(messages[1].startsWith("Error|hbin.2__: corrupt: its SHA-256 is "),
                 qPrintable(messages[1]));
        QCOMPARE(messages[2], QStringLiteral("Error|Nothing was joined.|16"));
        // The old target is intact, and no partial or temporary file is left beside it.
        QCOMPARE(ReadTestFile(work + "out/h.bin"), QByteArray("old"));
        QCOMPARE(Entries(work + "out/"), QStringList{"h.bin"});
    }

    // A re-split removes what the older set of that name had beside its pieces before the
    // first piece, so no old script, hash list or recovery file describes the new pieces.
    void resplitRemovesTheOldSetsExtraFiles() {
        const QString work = TestEnvironment().NewFolder();
        WriteTestFile(work + "r.bin", RandomBytes(3000, 24));
        TScriptedUserPort first;
        TSplitRequest request = SplitRequestFor(work + "r.bin", work + "set/", false, 1000, true);
        // The first split also writes a hash list, a shell script and recovery volumes, next to
        // its pieces, descriptor and batch file.
        request.hashList = request.shellScript = true;
        request.recoveryPercent = 50;
        QCOMPARE(SplitFile(first, request), TOutcome::Done);
        // Recovery volumes are counted by their rbin.vol*.par2 names, because their number is not
        // fixed here.
        const QStringList volumes =
            QDir(work + "set/").entryList({QStringLiteral("rbin.vol*.par2")}, QDir::Files);
        QVERIFY(!volumes.isEmpty());
        // The new source is 1500 bytes, so two pieces of 1000 replace the old three.
        WriteTestFile(work + "r.bin", RandomBytes(1500, 25));
        TScriptedUserPort second;
        second.Then(MsgAnswer::Yes);
        QCOMPARE(
            SplitFile(second, SplitRequestFor(work + "r.bin", work + "set/", false, 1000, false)),
            TOutcome::Done);
        QCOMPARE(second.events.size(), 2);
        // The old set is counted as 7 files plus every recovery volume. The chained arg calls fill
        // %1, %2 and %3 in turn.
        QCOMPARE(second.events.first().text,
                 QStringLiteral("%1 files of an earlier set of r.bin are in %2 (rbin.1__ %3 "
                                "rbin.qvx). Replace them?")
                     .arg(7 + volumes.size())
                     .arg(work + "set")
                     .arg(QChar(0x2026)));
        // An old piece past the new count stays, as the descriptor says 2.
        QCOMPARE(Entries(work + "set/"),
                 (QStringList{"rbin.1__", "rbin.2__", "rbin.3__", "rbin.qvx"}));
    }

    // The error a failed descriptor write gets is the split's outcome, named, and no
    // "Executed." follows.
    void descriptorWriteFailureEndsTheSplit() {
        const QString work = TestEnvironment().NewFolder();
        WriteTestFile(work + "r.txt", "abc");
        // A folder occupies the descriptor's name, so writing the descriptor has to fail.
        QDir().mkpath(work + "out/rtxt.qvx"); // a folder where the descriptor goes
        TScriptedUserPort port;
        QCOMPARE(SplitFile(port, SplitRequestFor(work + "r.txt", work + "out/", false, 10, false)),
                 TOutcome::Failed);
        // One error only, and no "Executed." after it.
        QCOMPARE(port.Messages().size(), 1);
        QVERIFY2(port.Messages()[0].startsWith("Error|") &&
                     port.Messages()[0].contains(work + "out/rtxt.qvx"),
                 qPrintable(port.Messages()[0]));
        // The piece written before the descriptor stays in place.
        QCOMPARE(ReadTestFile(work + "out/rtxt.1__"), QByteArray("abc"));
    }

private:
    // Runs `command` as an unprivileged user of its own; its exit code, -1 when it cannot run.
    static int AsAnotherUser(const QStringList& command) {
        // Switching users needs an effective uid of 0 and setpriv on the PATH. Otherwise -1 tells
        // callers that nothing was run.
        if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            return -1;
        QProcess process;
        // Real and effective uid and gid become 65534, and the supplementary groups are cleared.
        process.start(QStringLiteral("setpriv"),
                      QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                  QStringLiteral("--clear-groups")} +
                          command);
        // Closing the child's stdin means a command that reads input sees end of file instead of
        // waiting.
        process.closeWriteChannel();
        // A timeout after 30 s or a crash counts as unable to run.
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }

    // A folder like /tmp that every user may write and reach, empty when no other user can act
    // here (or reach it: then a refused read would prove nothing).
    QString SharedFolder() {
        // Each test starts with empty probe records.
        probed_.clear();
        readByOthers_.clear();
        const QString shared = TestEnvironment().NewFolder(QStringLiteral("shared"));
        for (const QString& dir : {TestEnvironment().Root(), shared})
            ::chmod(QFile::encodeName(dir).constData(), dir == shared ? 01777 : 0711);
        WriteTestFile(shared + "public", "anyone");
        // If the other user cannot read a world-readable file, a refused read would prove nothing,
        // so callers skip.
        if (AsAnotherUser({QStringLiteral("cat"), shared + "public"}) != 0)
            return {};
        // Removed so that only the operation's own files appear in the shared folder.
        QFile::remove(shared + "public");
        return shared;
    }

    // Tries to read each temporary file in `dir` as another user, noting the ones it could.
    void Probe(const QString& dir) {
        for (const QString& name : QDir(dir).entryList({QStringLiteral("Qvx*.tmp")}, QDir::Files)) {
            // Each name is tried once, at its first sighting.
            if (probed_.contains(name))
                continue;
            probed_ << name;
            // Only cat's exit code 1, a failed read, counts as refused. Any other result,
            // including -1, records the file as readable.
            if (AsAnotherUser({QStringLiteral("cat"), dir + name}) != 1)
                readByOthers_ << name;
        }
    }

    // Every temporary file name Probe has tried.
    QStringList probed_;
    // The temporary files another user could read; a passing test leaves this empty.
    QStringList readByOthers_;

    // The configuration file under XDG_CONFIG_HOME that init deletes before every slot.
    static QString RegKeyFileForTest() {
        return qEnvironmentVariable("XDG_CONFIG_HOME") + "/Tessaloom/Tessaloom.conf";
    }
    // Piece extensions are always four characters up to 999: piece 1 is ".1__", piece 12 is
    // ".12_", piece 123 is ".123".
    static QString PieceExtensionForTest(int i) {
        return i < 10    ? QStringLiteral(".%1__").arg(i)
               : i < 100 ? QStringLiteral(".%1_").arg(i)
                         : QStringLiteral(".%1").arg(i);
    }
};

// Runs TestSplitJoin with a QCoreApplication, so no GUI is needed.
TESSALOOM_TEST_MAIN(TestSplitJoin, QCoreApplication)
#include "tst_split_join.moc"
