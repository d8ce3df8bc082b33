// Checking a set without writing: one pass over the pieces, and the judgement of sizes, digests
// and the CRC-32 that names each bad piece.

#include "base/files/FileError.h"
#include "base/process/ProcessValues.h"
#include "engine/set/JoinSet.h"
#include "engine/set/SetCheck.h"
#include "engine/set/SetReading.h"
#include "tests/support/ScriptedUserPort.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <zlib.h>

namespace {
// Returns the raw 32-byte SHA-256 digest; callers compare or write its hex form.
QByteArray Sha(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

// Starts zlib's CRC-32 at 0 and runs it over the whole buffer in one call.
quint32 ZlibCrc(const QByteArray& data) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

// A set of 3500 bytes in four pieces (1000, 1000, 1000, 500) with its descriptor.
struct TFixture {
    // Used as a bare prefix, with file names appended straight after it.
    QString dir;
    // 3500 random bytes from seed 17, so every fixture holds the same content.
    QByteArray content;
    // Slices as written to disk; index i is piece number i + 1.
    QList<QByteArray> pieces;

    // Piece i gets bytes i*1000 up to i*1000+999. For i = 3, mid(3000, 1000) runs past the end and
    // yields 500 bytes. The descriptor records the base name, the output name, the count 4 and the
    // CRC as a signed qint32, so a CRC above 0x7fffffff is written negative. Without a CRC it
    // records 0, which judgesPieces expects to leave crcMatches without a value.
    explicit TFixture(bool crc) : dir(TestEnvironment().NewFolder(QStringLiteral("set"))) {
        content = RandomBytes(3500, 17);
        for (int i = 0; i < 4; ++i) {
            pieces << content.mid(i * 1000, 1000);
            WriteTestFile(Piece(i + 1), pieces.last());
        }
        WriteTestFile(dir + QStringLiteral("sbin.qvx"),
                      "sbin\r\ns.bin\r\n4\r\n" +
                          QByteArray::number(crc ? qint32(ZlibCrc(content)) : 0) + "\r\n95\r\n");
    }
    // Fills in the piece number, so Piece(2) is dir + "sbin.2__".
    QString Piece(int number) const { return dir + QStringLiteral("sbin.%1__").arg(number); }
    QString List() const { return dir + QStringLiteral("sbin.sha256"); }
    // Writes one line per piece: the hex digest, two spaces, then the name. `extra` goes after all
    // four lines, so any entry in it comes after the piece's own entry.
    void WriteList(const QByteArray& extra = {}) const {
        QByteArray list;
        for (int i = 0; i < 4; ++i)
            list += Sha(pieces[i]).toHex() + "  sbin." + QByteArray::number(i + 1) + "__\n";
        WriteTestFile(List(), list + extra);
    }
    // Every test depends on the descriptor parsing, so a failure stops the whole run instead of
    // failing one check.
    TJoinSet Set() const {
        TJoinSet set;
        TFileError error;
        if (!ReadJoinSet(dir + QStringLiteral("sbin.qvx"), set, error))
            qFatal("%s", qPrintable(error.text));
        return set;
    }
};

// Indexes `words` by each state's integer value, so the array's order must follow the TPieceState
// enumerators. Joins the words with single spaces, e.g. "ok missing ok ok".
QString StatesOf(const TSetCheck& check) {
    static const char* const words[] = {"ok", "missing", "unreadable", "short", "long", "corrupt"};
    QStringList states;
    for (const TPieceCheck& piece : check.pieces)
        states << QLatin1String(words[int(piece.state)]);
    return states.join(QLatin1Char(' '));
}
} // namespace

class TestSetCheck : public QObject {
    Q_OBJECT
private slots:
    // One pass gives each piece's digest, the whole file's and its CRC-32, as other code
    // computes them; without wants the pieces are only measured.
    void readingComputesWhatIsWanted() {
        // The descriptor holds no CRC, yet a CRC is still computed here because it is asked for.
        const TFixture fixture(false);
        TScriptedUserPort port;
        TSetReading reading;
        QVERIFY(TOutcome::Done == ReadSetPieces(port, fixture.Set(), {true, true, true}, reading));
        QCOMPARE(reading.pieces.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(reading.pieces[i].state, TPieceRead::Read);
            QCOMPARE(reading.pieces[i].size, qint64(fixture.pieces[i].size()));
            QCOMPARE(reading.pieces[i].digest.toHex(), Sha(fixture.pieces[i]).toHex());
        }
        QCOMPARE(reading.wholeDigest.toHex(), Sha(fixture.content).toHex());
        QCOMPARE(reading.crc, std::optional<quint32>(ZlibCrc(fixture.content)));
        // One caption per piece, in set order, and the progress window is closed again afterwards.
        QCOMPARE(port.progressCaptions,
                 (QStringList{"sbin.1__", "sbin.2__", "sbin.3__", "sbin.4__"}));
        QCOMPARE(port.openProgressWindows, 0);

        TScriptedUserPort quiet;
        // The same `reading` is reused; empty wants still measure each piece, e.g. 500 bytes for
        // piece 4.
        QVERIFY(TOutcome::Done == ReadSetPieces(quiet, fixture.Set(), {}, reading));
        QCOMPARE(reading.pieces[3].size, 500);
        QVERIFY(reading.pieces[3].digest.isEmpty() && reading.wholeDigest.isEmpty() &&
                !reading.crc);
        QVERIFY(quiet.progressCaptions.isEmpty());

        // A piece that cannot be read leaves the next one's digest unharmed and the whole
        // file's values uncomputed.
        QVERIFY(QFile::remove(fixture.Piece(2)));
        // A directory under the piece's name makes the piece exist but unreadable.
        QVERIFY(QDir().mkdir(fixture.Piece(2)));
        QVERIFY(TOutcome::Done == ReadSetPieces(port, fixture.Set(), {true, true, true}, reading));
        QCOMPARE(reading.pieces[1].state, TPieceRead::Unreadable);
        QCOMPARE(reading.pieces[2].digest.toHex(), Sha(fixture.pieces[2]).toHex());
        // The whole file's digest and CRC need every piece, so one unreadable piece leaves both
        // empty.
        QVERIFY(reading.wholeDigest.isEmpty() && !reading.crc);
    }

    void closingTheProgressCancels() {
        const TFixture fixture(true);
        TScriptedUserPort port;
        // The port aborts at the second progress update, in the middle of the pass.
        port.abortAfterUpdates = 2;
        TSetReading reading;
        QVERIFY(TOutcome::Cancelled ==
                ReadSetPieces(port, fixture.Set(), {true, false, true}, reading));
        // The message has the form title|text|flags, here with flags 16.
        QCOMPARE(port.Messages(),
                 QStringList{ApplicationTitle() + QStringLiteral("|Canceled by user!|16")});
        QCOMPARE(port.openProgressWindows, 0);
    }

    void judgesPieces_data() {
        QTest::addColumn<QString>("change"); // what is done to the set
        QTest::addColumn<bool>("list");
        QTest::addColumn<bool>("crc");
        QTest::addColumn<QString>("states");
        QTest::addColumn<int>("verdict");
        // Verdicts are stored as ints so they can travel as test data.
        const int whole = int(TSetVerdict::Whole), failed = int(TSetVerdict::ChecksumFailed),
                  broken = int(TSetVerdict::Broken);
        // Row names join the change with markers, e.g. "flip 2, hash list, CRC-32".
        auto row = [](const char* change, bool list, bool crc, const char* states, int verdict) {
            QTest::addRow("%s%s%s", change, list ? ", hash list" : "", crc ? ", CRC-32" : "")
                << change << list << crc << states << verdict;
        };
        // Every case runs both without and with a hash list.
        for (bool list : {false, true}) {
            row("unchanged", list, true, "ok ok ok ok", whole);
            row("remove 2", list, true, "ok missing ok ok", broken);
            // Piece 2 is cut to 999 bytes, one short of the 1000-byte piece size.
            row("size 2 999", list, false, "ok short ok ok", broken);
            row("size 1 900", list, false, "short ok ok ok", broken);
            // Pieces are padded past 1000 bytes, which no piece of this set may hold.
            row("size 3 1001", list, false, "ok ok long ok", broken);
            row("size 4 1001", list, false, "ok ok ok long", broken);
            // A last piece of 0 bytes counts as short, although the last piece may be smaller than
            // the others.
            row("size 4 0", list, false, "ok ok ok short", broken);
            // At 499 bytes the last piece is a plausible size, giving 3499 bytes in all. Only a
            // listed digest shows the change, so without a list (and with no CRC) the set passes
            // as whole.
            row("size 4 499", list, false, list ? "ok ok ok corrupt" : "ok ok ok ok",
                list ? failed : whole);
            row("folder 3", list, true, "ok ok unreadable ok", broken);
            // The CRC catches the flipped byte, but it cannot point at a piece: without a list
            // every piece stays "ok" while the verdict fails.
            row("flip 2", list, true, list ? "ok corrupt ok ok" : "ok ok ok ok", failed);
            // With neither a CRC nor a list, a same-size change goes unseen.
            row("flip 2", list, false, list ? "ok corrupt ok ok" : "ok ok ok ok",
                list ? failed : whole);
        }
    }

    void judgesPieces() {
        QFETCH(QString, change);
        QFETCH(bool, list);
        QFETCH(bool, crc);
        QFETCH(QString, states);
        QFETCH(int, verdict);
        const TFixture fixture(crc);
        if (list)
            fixture.WriteList();
        // The change is split into a verb, a piece number and, for "size", the new length.
        const QStringList words = change.split(QLatin1Char(' '));
        const QString piece = words.size() > 1 ? fixture.Piece(words[1].toInt()) : QString();
        if (words[0] == QLatin1String("remove")) {
            QVERIFY(QFile::remove(piece));
        } else if (words[0] == QLatin1String("size")) {
            QByteArray bytes = ReadTestFile(piece);
            // Growing pads with 'x' and shrinking truncates, so "size 4 1001" adds 501 bytes to
            // the 500-byte piece.
            bytes.resize(words[2].toInt(), 'x');
            WriteTestFile(piece, bytes);
        } else if (words[0] == QLatin1String("folder")) {
            QVERIFY(QFile::remove(piece) && QDir().mkdir(piece));
        } else if (words[0] == QLatin1String("flip")) {
            QByteArray bytes = ReadTestFile(piece);
            // XOR with 0x20 flips one bit at offset 417 and keeps the size the same.
            bytes[417] = char(bytes[417] ^ 0x20);
            WriteTestFile(piece, bytes);
        }
        TScriptedUserPort port;
        TSetCheck check;
        QVERIFY(TOutcome::Done == CheckSet(port, fixture.Set(), true, check));
        QCOMPARE(StatesOf(check), states);
        QCOMPARE(int(check.verdict), verdict);
        QCOMPARE(check.hashListPresent, list);
        // The expected size is 1000 in every row, even where piece 1 is cut to 900.
        QCOMPARE(check.pieceSize, 1000);
        // The CRC-32 is computed only over a complete set that records one.
        QCOMPARE(check.crcMatches.has_value(), crc && !states.contains(QLatin1String("missing")) &&
                                                   !states.contains(QLatin1String("unreadable")));
        // A corrupt piece must carry a listed digest that differs from the one computed.
        for (const TPieceCheck& p : check.pieces)
            if (p.state == TPieceState::Corrupt)
                QVERIFY(!p.expectedDigest.isEmpty() && p.digest != p.expectedDigest);
        // Checking never asks the user anything.
        QVERIFY(port.Messages().isEmpty());
    }

    void hashListEntries_data() {
        QTest::addColumn<QByteArray>("extra"); // lines added to a list of every piece
        QTest::addColumn<QString>("states");
        QTest::addColumn<int>("unmatched");
        QTest::addColumn<int>("malformed");
        // A valid-looking digest that matches no piece's bytes.
        const QByteArray other = Sha("other").toHex();
        // A second line in the other "SHA256 (name) = digest" form conflicts with piece 2's first
        // entry and makes it corrupt.
        QTest::newRow("a second, differing entry for a piece")
            << "SHA256 (sbin.2__) = " + other << "ok corrupt ok ok" << 0 << 0;
        // Parent, absolute, subfolder, nonexistent and "./" names make five lines, each counted as
        // unmatched without touching any piece.
        QTest::newRow("names of no piece")
            << other + "  ../sbin.1__\n" + other + "  /etc/passwd\n" + other + "  sub/sbin.2__\n" +
                   other + "  sbin.5__\n" + other + "  ./sbin.1__\n"
            << "ok ok ok ok" << 5 << 0;
        // Of these three lines, two count as malformed, and no piece's state changes.
        QTest::newRow("lines that are no entries")
            << QByteArray("garbage\n12  x\n# comment\n") << "ok ok ok ok" << 0 << 2;
    }

    void hashListEntries() {
        QFETCH(QByteArray, extra);
        QFETCH(QString, states);
        QFETCH(int, unmatched);
        QFETCH(int, malformed);
        const TFixture fixture(false);
        fixture.WriteList(extra);
        TScriptedUserPort port;
        TSetCheck check;
        QVERIFY(TOutcome::Done == CheckSet(port, fixture.Set(), true, check));
        QCOMPARE(StatesOf(check), states);
        QCOMPARE(check.hashListUnmatched, unmatched);
        QCOMPARE(check.hashListMalformed, malformed);
    }

    // A list that leaves a piece out checks the others; one that cannot be read breaks the
    // verdict rather than pass for a set without a list.
    void incompleteOrUnreadableList() {
        const TFixture fixture(false);
        // The list names piece 1 only.
        WriteTestFile(fixture.List(), Sha(fixture.pieces[0]).toHex() + "  sbin.1__\n");
        TScriptedUserPort port;
        TSetCheck check;
        QVERIFY(TOutcome::Done == CheckSet(port, fixture.Set(), true, check));
        // Pieces left out of the list are judged by size alone and do not break the verdict.
        QCOMPARE(check.verdict, TSetVerdict::Whole);
        QVERIFY(!check.pieces[0].expectedDigest.isEmpty());
        QVERIFY(check.pieces[1].expectedDigest.isEmpty());

        // A pipe, which must not hang the reader either.
        QVERIFY(QFile::remove(fixture.List()) &&
                ::mkfifo(fixture.List().toUtf8().constData(), 0600) == 0);
        QVERIFY(TOutcome::Done == CheckSet(port, fixture.Set(), true, check));
        QVERIFY(!check.hashListError.isEmpty());
        QCOMPARE(check.verdict, TSetVerdict::Broken);
    }

    // A piece or hash list found by its name must be a file of the set's folder: a link out of
    // it is refused, however right its bytes; a link within the folder is fine.
    void linksOutOfTheFolder_data() {
        QTest::addColumn<QString>("linked"); // "piece" or "list"
        QTest::addColumn<bool>("inside");
        QTest::newRow("piece out") << "piece" << false;
        QTest::newRow("piece within") << "piece" << true;
        QTest::newRow("hash list out") << "list" << false;
        QTest::newRow("hash list within") << "list" << true;
    }

    void linksOutOfTheFolder() {
        QFETCH(QString, linked);
        QFETCH(bool, inside);
        const TFixture fixture(true);
        fixture.WriteList();
        const QString path = linked == "piece" ? fixture.Piece(2) : fixture.List();
        // The real file goes either into the set's own folder or into a separate folder.
        const QString real =
            (inside ? fixture.dir : TestEnvironment().NewFolder(QStringLiteral("elsewhere"))) +
            QStringLiteral("real");
        // The bytes are unchanged and only sit behind a symbolic link, so where the link leads is
        // the only difference.
        QVERIFY(QFile::rename(path, real) && QFile::link(real, path));
        TScriptedUserPort port;
        TSetCheck check;
        QVERIFY(TOutcome::Done == CheckSet(port, fixture.Set(), true, check));
        // The refusal names both the link and its target.
        const QString refusal =
            path + QStringLiteral(" leads out of the set's folder, to ") + real + QLatin1Char('.');
        if (inside) {
            QCOMPARE(check.verdict, TSetVerdict::Whole);
            QCOMPARE(check.pieces[1].expectedDigest.isEmpty(), false);
        } else if (linked == "piece") {
            // A refused piece is unreadable and carries the refusal as its error.
            QCOMPARE(StatesOf(check), QStringLiteral("ok unreadable ok ok"));
            QCOMPARE(check.pieces[1].error, refusal);
            QCOMPARE(check.verdict, TSetVerdict::Broken);
        } else {
            // A refused list is not treated as absent: it records an error and breaks the verdict.
            QCOMPARE(check.hashListError, refusal);
            QCOMPARE(check.verdict, TSetVerdict::Broken);
        }
    }

    // A set that records its size (a .crc beside numbered pieces) is checked against it.
    void recordedSize_data() {
        QTest::addColumn<qint64>("recorded");
        QTest::addColumn<bool>("matches");
        // Three files of 1000, 1000 and 500 bytes match a recorded 2500.
        QTest::newRow("as recorded") << qint64(2500) << true;
        // A recorded 3000 is 500 bytes more than is present, so only the size check fails.
        QTest::newRow("a piece short of it") << qint64(3000) << false;
    }

    void recordedSize() {
        QFETCH(qint64, recorded);
        QFETCH(bool, matches);
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("sized"));
        const QByteArray content = RandomBytes(2500, 5);
        // Writes d.001 to d.003; the third slice, mid(2000, 1000), holds 500 bytes.
        for (int i = 0; i < 3; ++i)
            WriteTestFile(dir + QStringLiteral("d.00%1").arg(i + 1), content.mid(i * 1000, 1000));
        WriteTestFile(dir + QStringLiteral("d.crc"),
                      "size=" + QByteArray::number(recorded) +
                          "\ncrc32=" + QByteArray::number(ZlibCrc(content), 16) + "\n");
        TJoinSet set;
        TFileError error;
        // The set is opened through its first numbered piece rather than through a descriptor.
        QVERIFY(ReadJoinSet(dir + QStringLiteral("d.001"), set, error));
        TScriptedUserPort port;
        TSetCheck check;
        QVERIFY(TOutcome::Done == CheckSet(port, set, true, check));
        QCOMPARE(check.sizeMatches, std::optional<bool>(matches));
        // The CRC still matches when the recorded size does not, so the size alone breaks the
        // verdict.
        QCOMPARE(check.crcMatches, std::optional<bool>(true));
        QCOMPARE(check.verdict, matches ? TSetVerdict::Whole : TSetVerdict::Broken);
    }
};

TESSALOOM_TEST_MAIN(TestSetCheck, QCoreApplication)

#include "tst_set_check.moc"
