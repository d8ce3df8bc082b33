/*
 * Checks the split-and-join request layer: where an operation writes, which checks stop a split
 * before it starts and what they show the user, and that each way a join ends reaches its caller.
 * Joins run against sets that MakeSet builds by really splitting a file, so they read the split's
 * own output. A TScriptedUserPort plays the user: tests script its answers with Then and
 * ThenChoose and read back the messages, questions and progress captions it was given. The
 * settings file is deleted before every test, so no stored choice carries over from an earlier
 * one.
 */
#include "base/files/FilePaths.h"
#include "base/port/MessageFlags.h"
#include "base/process/ProcessValues.h"
#include "base/settings/Settings.h"
#include "base/settings/VXRegFile.h"
#include "engine/SplitRequest.h"
#include "engine/set/Descriptor.h"
#include "tests/support/Requests.h"
#include "tests/support/ScriptedUserPort.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>

namespace {
// A finished set of `data` cut into 1000-byte pieces in a new folder; returns its descriptor.
QString MakeSet(const QByteArray& data, bool checksum) {
    const QString dir = TestEnvironment().NewFolder(QStringLiteral("set"));
    WriteTestFile(dir + QStringLiteral("data.bin"), data);
    TScriptedUserPort port;
    // Checksums are made only when the caller passes true; outcomes needs them so that a flipped
    // bit can be reported. A failed split returns an empty string, which the caller's isEmpty
    // check turns into a test failure.
    if (RunSplit(port, SplitRequestFor(dir + QStringLiteral("data.bin"), dir, checksum, 1000,
                                       false)) != TOutcome::Done)
        return {};
    // Only the pieces and the descriptor stay, so a join has to rebuild data.bin from them.
    QFile::remove(dir + QStringLiteral("data.bin"));
    // The descriptor name is the source name with its dot dropped, data.bin giving databin.qvx,
    // and the pieces follow the same rule (databin.1__, databin.2__).
    return dir + QStringLiteral("databin.qvx");
}
TRoute Route(bool viaTemp) {
    return viaTemp ? TRoute::ViaTemp : TRoute::Direct;
}
} // namespace

class TestSplitRequest : public QObject {
    Q_OBJECT
private slots:
    // Removing the settings file before each test keeps choices stored by an earlier test from
    // changing this one's result.
    void init() { QFile::remove(RegKeyFile(SettingsKey)); }

    void destination_data() {
        QTest::addColumn<bool>("split");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("newDir");
        QTest::addColumn<bool>("toA");
        QTest::addColumn<QString>("expected");
        // Two dots in the source name let the new-folder rows show that every dot is removed:
        // report.final.doc becomes reportfinaldoc.
        const QString src = QStringLiteral("/out/report.final.doc");
        QTest::newRow("source folder") << true << src << "" << false << false << "/out/";
        QTest::newRow("chosen folder") << true << src << "/d/" << false << false << "/d/";
        QTest::newRow("new folder without dots")
            << true << src << "" << true << false << "/out/reportfinaldoc/";
        // With toA set, the drive A path passed as the last argument wins even over an explicit
        // choice.
        QTest::newRow("drive A beats the choice")
            << true << src << "/d/" << false << true << "/media/floppy/";
        QTest::newRow("drive A with new folder")
            << true << src << "" << true << true << "/media/floppy/reportfinaldoc/";
        // split false is a join: it goes to the source folder whatever toA and newDir say.
        QTest::newRow("join ignores A and new folder")
            << false << src << "" << true << true << "/out/";
        // With no source and nothing chosen the destination is empty, even with newDir set.
        QTest::newRow("nothing chosen, no source") << true << ""
                                                   << "" << true << false << "";
    }
    void destination() {
        QFETCH(bool, split);
        QFETCH(QString, source);
        QFETCH(QString, chosen);
        QFETCH(bool, newDir);
        QFETCH(bool, toA);
        QFETCH(QString, expected);
        QCOMPARE(OperationDestination(split, source, chosen, newDir, toA,
                                      QStringLiteral("/media/floppy/")),
                 expected);
    }

    void startChecks_data() {
        QTest::addColumn<qint64>("pieces");
        QTest::addColumn<qint64>("pieceSize");
        QTest::addColumn<bool>("toA");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("message");
        using P = TSplitStartProblem;
        // 999 is the largest count accepted; 1000 is the first refused, and the message names the
        // limit.
        QTest::newRow("999 starts") << 999LL << 1LL << false << int(P::None) << "";
        // Zero pieces are accepted as long as the size is not zero; a zero size is refused in the
        // size 0 row.
        QTest::newRow("no pieces of an empty file start")
            << 0LL << 5LL << false << int(P::None) << "";
        QTest::newRow("1000 refused") << 1000LL << 1LL << false << int(P::TooManyPieces)
                                      << "Split|Max. 999 split-files possible!|48";
        // 1000 pieces of size 0 reports the count, not the size, so the count check runs first.
        QTest::newRow("count is checked before size")
            << 1000LL << 0LL << false << int(P::TooManyPieces)
            << "Split|Max. 999 split-files possible!|48";
        QTest::newRow("size 0") << 0LL << 0LL << false << int(P::NoPieceSize)
                                << "Split|Min. 1 Byte.|48";
        QTest::newRow("drive A without a medium")
            << 1LL << 1LL << true << int(P::NoMediumInDriveA) << "Error|No medium found|16";
    }
    void startChecks() {
        QFETCH(qint64, pieces);
        QFETCH(qint64, pieceSize);
        QFETCH(bool, toA);
        QFETCH(int, problem);
        QFETCH(QString, message);
        // driveA is a new, empty folder, which SplitStartProblem reports as having no medium when
        // toA is set.
        const QString driveA = TestEnvironment().NewFolder(QStringLiteral("a"));
        QCOMPARE(int(SplitStartProblem(pieces, pieceSize, toA, driveA)), problem);
        TScriptedUserPort port;
        // ShowSplitStartProblem returns true in the rows with no problem and false otherwise; the
        // port records each message shown as caption, text and flags joined by bars.
        QCOMPARE(ShowSplitStartProblem(port, TSplitStartProblem(problem), TSplitRequest{}),
                 message.isEmpty());
        QCOMPARE(port.Messages().join(QLatin1Char('\n')), message);
    }

    // Every way an operation ends reaches its caller, on both routes.
    void outcomes_data() {
        QTest::addColumn<bool>("viaTemp");
        QTest::newRow("direct") << false;
        QTest::newRow("via temporary folder") << true;
    }
    void outcomes() {
        QFETCH(bool, viaTemp);
        // 3500 bytes cut into 1000-byte pieces make four pieces, the last of 500 bytes, so
        // databin.1__ and databin.2__ both exist.
        const QByteArray data = RandomBytes(3500, 7);
        // Each row builds its own set, so the piece renamed and the piece damaged below do not
        // reach the other route's row.
        const QString descriptor = MakeSet(data, true);
        QVERIFY(!descriptor.isEmpty());
        const QString set = FolderOf(descriptor);
        {
            TScriptedUserPort port;
            const QString out = TestEnvironment().NewFolder(QStringLiteral("out"));
            QCOMPARE(RunJoin(port, JoinRequestFor(descriptor, out, Route(viaTemp))),
                     TOutcome::Done);
            QCOMPARE(ReadTestFile(out + QStringLiteral("data.bin")), data);
        }
        {
            // A file in the way; the user cancels the question about it.
            const QString out = TestEnvironment().NewFolder(QStringLiteral("out"));
            WriteTestFile(out + QStringLiteral("data.bin"), "old");
            TScriptedUserPort port;
            // Cancel answers the first question asked, and the check below requires that question
            // to be the one about the existing file.
            port.Then(MsgAnswer::Cancel);
            const TOutcome outcome = RunJoin(port, JoinRequestFor(descriptor, out, Route(viaTemp)));
            // Both routes ask before any piece is read, so that a No costs no copy.
            QCOMPARE(port.events.first().ask, TAsk::RemoveExisting);
            // An empty caption list means no copy or join step started before the cancel.
            QCOMPARE(port.progressCaptions, QStringList());
            QCOMPARE(outcome, TOutcome::Cancelled);
        }
        {
            // The user cancels the dialog that asks for a missing piece.
            QFile::rename(set + QStringLiteral("databin.2__"), set + QStringLiteral("gone"));
            TScriptedUserPort port;
            // An empty string answers the dialog as a cancel.
            port.ThenChoose(QString());
            QCOMPARE(RunJoin(port, JoinRequestFor(descriptor, TestEnvironment().NewFolder(),
                                                  Route(viaTemp))),
                     TOutcome::Cancelled);
            QFile::rename(set + QStringLiteral("gone"), set + QStringLiteral("databin.2__"));
        }
        {
            TScriptedUserPort port;
            // A descriptor that cannot be read ends as Failed, not Cancelled.
            WriteTestFile(set + QStringLiteral("broken.qvx"), "not a descriptor");
            QCOMPARE(RunJoin(port, JoinRequestFor(set + QStringLiteral("broken.qvx"),
                                                  TestEnvironment().NewFolder(), Route(viaTemp))),
                     TOutcome::Failed);
        }
        {
            QByteArray piece = ReadTestFile(set + QStringLiteral("databin.1__"));
            // Flipping the lowest bit of byte 10 keeps the piece's length, so only the checksum
            // taken at split time can catch it; this case runs last because it leaves the set
            // damaged.
            piece[10] = char(piece[10] ^ 1);
            WriteTestFile(set + QStringLiteral("databin.1__"), piece);
            TScriptedUserPort port;
            QCOMPARE(RunJoin(port, JoinRequestFor(descriptor, TestEnvironment().NewFolder(),
                                                  Route(viaTemp))),
                     TOutcome::ChecksumMismatch);
        }
    }
};

TESSALOOM_TEST_MAIN(TestSplitRequest, QCoreApplication)
#include "tst_split_request.moc"
