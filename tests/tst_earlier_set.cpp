// A split that meets the files of an earlier set asks once for the whole set before it writes
// anything; a file that gets in the way later is asked about on its own, with Yes to all.

#include "base/port/MessageFlags.h"
#include "base/process/ProcessValues.h"
#include "base/settings/Settings.h"
#include "base/settings/VXRegFile.h"
#include "engine/split/SplitFile.h"
#include "tests/support/Requests.h"
#include "tests/support/ScriptedUserPort.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {

// Builds the request that writes the full eight-file set: four pieces, a descriptor, a batch file,
// the hash list and the script. The 1000 is the piece size the checks read back, so a 3500-byte
// source gives four pieces, the last holding 500 bytes.
TSplitRequest FullSplit(const QString& source, const QString& dir, TRoute route) {
    TSplitRequest request = SplitRequestFor(source, dir, true, 1000, true, route);
    request.hashList = request.shellScript = true;
    return request;
}

// Plain OK messages, such as "Executed." or "Canceled by user!", are dropped, so only real
// questions are left. These are events with other buttons, or events of another kind such as a
// replace confirmation. Each is kept as "caption|text".
QStringList Questions(const TScriptedUserPort& port) {
    QStringList asked;
    for (const auto& event : port.events)
        if ((event.flags & MsgFlags::ButtonsMask) != MsgFlags::ButtonsOk ||
            event.kind != TScriptedUserPort::TKind::Message)
            asked << event.caption + QLatin1Char('|') + event.text;
    return asked;
}
} // namespace

class TestEarlierSet : public QObject {
    Q_OBJECT
private slots:
    // Runs before every row, so no settings saved by an earlier row carry into the next.
    void init() { QFile::remove(RegKeyFile(SettingsKey)); }

    // Six rows: both routes, each with Yes, No and Cancel, where Cancel stands for the question
    // being closed.
    void oneQuestionForTheSet_data() {
        QTest::addColumn<bool>("viaTemp");
        QTest::addColumn<int>("answer");
        for (const bool viaTemp : {false, true})
            for (const auto& [word, answer] :
                 {std::pair{"Yes", MsgAnswer::Yes}, std::pair{"No", MsgAnswer::No},
                  std::pair{"closed", MsgAnswer::Cancel}})
                QTest::addRow("%s, %s", viaTemp ? "via temp" : "direct", word) << viaTemp << answer;
    }
    // Four pieces, descriptor, batch file, hash list and script of an earlier split: one
    // question names all eight. No leaves every file as it was, to its inode and mtime; Yes
    // replaces them all without another word.
    void oneQuestionForTheSet() {
        QFETCH(bool, viaTemp);
        const TRoute route = viaTemp ? TRoute::ViaTemp : TRoute::Direct;
        QFETCH(int, answer);
        const QString work = TestEnvironment().NewFolder();
        const QString out = work + QStringLiteral("out/");
        const QString source = work + QStringLiteral("big.bin");
        WriteTestFile(source, RandomBytes(3500, 1));
        // The first split goes into an empty folder and has no scripted answers, so it must finish
        // without asking anything. It leaves the eight files that the second split then meets.
        TScriptedUserPort first;
        QCOMPARE(SplitFile(first, FullSplit(source, out, route)), TOutcome::Done);
        const QStringList before = FolderSnapshot(out);
        QCOMPARE(before.size(), 8);

        // A different seed gives the second split other contents, so the checks below can see the
        // pieces were really replaced.
        const QByteArray data = RandomBytes(3500, 2);
        WriteTestFile(source, data);
        TScriptedUserPort port;
        port.Then(answer);
        const TOutcome outcome = SplitFile(port, FullSplit(source, out, route));
        QCOMPARE(port.unanswered, 0);
        // The caption is the descriptor's name, and the folder is named without its trailing
        // slash. The set is shown as its first piece, an ellipsis and the descriptor.
        QCOMPARE(
            Questions(port),
            QStringList{QStringLiteral("bigbin.qvx|8 files of an earlier set of big.bin are in "
                                       "%1 (bigbin.1__ %2 bigbin.qvx). Replace them?")
                            .arg(work + QStringLiteral("out"), QString(QChar(0x2026)))});
        QCOMPARE(port.events.first().flags, MsgFlags::WarningYesNo);
        QCOMPARE(port.events.first().ask, TAsk::ReplaceSet);
        // No and Cancel end the split the same way: the snapshot, which includes inode and mtime,
        // is unchanged, and the temp route leaves no Qvx*.tmp files behind.
        if (answer != MsgAnswer::Yes) {
            QCOMPARE(outcome, TOutcome::Cancelled);
            QCOMPARE(port.Last().text, QStringLiteral("Canceled by user!"));
            QCOMPARE(FolderSnapshot(out), before);
            QCOMPARE(QDir(TempDir()).entryList({QStringLiteral("Qvx*.tmp")}), QStringList());
            return;
        }
        QCOMPARE(outcome, TOutcome::Done);
        QCOMPARE(port.Last().text, QStringLiteral("Executed."));
        QCOMPARE(FolderSnapshot(out).size(), 8);
        // Piece i holds the bytes from i*1000 on. For the fourth piece, data.mid(3000, 1000)
        // yields only the 500 bytes left of 3500.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(ReadTestFile(out + QStringLiteral("bigbin.%1__").arg(i + 1)),
                     data.mid(i * 1000, 1000));
        // The hash list must carry the SHA-256 of the new source, not the one from the first
        // split.
        QVERIFY(ReadTestFile(out + QStringLiteral("bigbin.sha256"))
                    .contains(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()));
    }

    void fileAppearingMidRun_data() {
        QTest::addColumn<bool>("viaTemp");
        QTest::addColumn<int>("answer");
        for (const bool viaTemp : {false, true})
            for (const auto& [word, answer] :
                 {std::pair{"Yes to all", MsgAnswer::YesToAll}, std::pair{"No", MsgAnswer::No}})
                QTest::addRow("%s, %s", viaTemp ? "via temp" : "direct", word) << viaTemp << answer;
    }
    // Files that another program puts where pieces 3 and 4 go once piece 1 is written: the
    // question about piece 3 offers Yes to all, which answers piece 4 too; No keeps the file
    // and ends the split there.
    void fileAppearingMidRun() {
        QFETCH(bool, viaTemp);
        const TRoute route = viaTemp ? TRoute::ViaTemp : TRoute::Direct;
        QFETCH(int, answer);
        const QString work = TestEnvironment().NewFolder();
        const QString out = work + QStringLiteral("out/");
        const QByteArray data = RandomBytes(4000, 3);
        WriteTestFile(work + QStringLiteral("x.y"), data);
        TScriptedUserPort port;
        port.Then(answer);
        bool planted = false;
        // The port calls this hook during the split. The first call that finds piece 1 on disk
        // plants the two files, and the flag keeps it from writing them again.
        port.onProcessMessages = [&](int) {
            if (!planted && QFile::exists(out + QStringLiteral("xy.1__"))) {
                planted = true;
                WriteTestFile(out + QStringLiteral("xy.3__"), "theirs");
                WriteTestFile(out + QStringLiteral("xy.4__"), "theirs");
            }
        };
        // Without the hash list and script, and with 4000 bytes in 1000-byte pieces, the split
        // writes exactly four pieces, so pieces 3 and 4 are both still to come.
        const TOutcome outcome = SplitFile(
            port, SplitRequestFor(work + QStringLiteral("x.y"), out, false, 1000, false, route));
        QVERIFY(planted);
        QCOMPARE(port.unanswered, 0);
        const auto& asked = port.events.first();
        // The two routes ask differently. Direct raises a warning captioned with the piece's name,
        // while via temp asks for a replace confirmation whose text is the full path.
        if (route == TRoute::Direct) {
            QCOMPARE(asked.kind, TScriptedUserPort::TKind::Message);
            QCOMPARE(asked.ask, TAsk::RemoveExisting);
            QCOMPARE(asked.caption, QStringLiteral("xy.3__"));
            QCOMPARE(asked.flags, MsgFlags::WarningYesNo | MsgFlags::YesToAllButton);
        } else {
            QCOMPARE(asked.kind, TScriptedUserPort::TKind::ConfirmReplace);
            QCOMPARE(asked.text, out + QStringLiteral("xy.3__"));
            QCOMPARE(asked.flags, MsgFlags::YesToAllButton);
        }
        // After No, the only other event is the cancel message: piece 4 is never asked about, and
        // the planted piece 3 keeps its contents.
        if (answer == MsgAnswer::No) {
            QCOMPARE(outcome, TOutcome::Cancelled);
            QCOMPARE(port.events.size(), 2);
            QCOMPARE(port.Last().text, QStringLiteral("Canceled by user!"));
            QCOMPARE(ReadTestFile(out + QStringLiteral("xy.3__")), QByteArray("theirs"));
            return;
        }
        // Two files were planted but there were only two events, so Yes to all also replaced piece
        // 4 without a second question.
        QCOMPARE(outcome, TOutcome::Done);
        QCOMPARE(port.events.size(), 2); // the one question, then "Executed."
        for (int i = 0; i < 4; ++i)
            QCOMPARE(ReadTestFile(out + QStringLiteral("xy.%1__").arg(i + 1)),
                     data.mid(i * 1000, 1000));
    }
};

TESSALOOM_TEST_MAIN(TestEarlierSet, QCoreApplication)
#include "tst_earlier_set.moc"
