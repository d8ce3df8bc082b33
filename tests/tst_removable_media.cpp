// Full disks and disk changes, on small tmpfs mounts that stand in for removable media.

#include "base/port/MessageFlags.h"
#include "base/process/ProcessValues.h"
#include "base/settings/Settings.h"
#include "engine/copy/TemporaryFile.h"
#include "engine/join/JoinFiles.h"
#include "engine/split/SplitFile.h"
#include "tests/support/Requests.h"
#include "tests/support/ScriptedUserPort.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <zlib.h>

namespace {
// A tmpfs of a given size; "changing the disk" mounts a fresh one at the same place.
class TMedium {
public:
    explicit TMedium(const QString& path) : path_(path) { QDir().mkpath(path); }
    ~TMedium() { Eject(); }
    bool Insert(const QString& size) {
        const QByteArray options = "size=" + size.toLatin1();
        mounted_ = ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", 0,
                           options.constData()) == 0;
        if (!mounted_)
            error_ = QString::fromLocal8Bit(std::strerror(errno));
        return mounted_;
    }
    void Eject() {
        if (mounted_)
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
        mounted_ = false;
    }
    void Change(const QString& size) {
        Eject();
        if (!Insert(size))
            qFatal("cannot mount a tmpfs again");
    }
    QString Root() const { return path_ + QLatin1Char('/'); }
    const QString& Error() const { return error_; }

private:
    QString path_;
    bool mounted_ = false;
    QString error_;
};

#define INSERT_OR_SKIP(medium, size)                                                               \
    if (!(medium).Insert(size))                                                                    \
        QSKIP(qPrintable("mounting a tmpfs is not allowed here: " + (medium).Error()));

// An ext2 file system in an image file, mounted through a loop device: unlike a tmpfs it has a
// medium behind its page cache, and the image file shows what has reached that medium.
class TLoopDisk {
public:
    TLoopDisk(const QString& folder, qint64 kilobytes)
        : image_(folder + QStringLiteral("disk.img")), root_(folder + QStringLiteral("mnt/")) {
        QDir().mkpath(root_);
        const QString mkfs = QStandardPaths::findExecutable(
            QStringLiteral("mkfs.ext2"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        QFile image(image_);
        mounted_ = !mkfs.isEmpty() && image.open(QIODevice::WriteOnly) &&
                   image.resize(kilobytes * 1024) &&
                   QProcess::execute(mkfs, {"-q", "-F", "-m", "0", "-b", "1024", image_}) == 0 &&
                   QProcess::execute(QStringLiteral("mount"), {"-o", "loop", image_, root_}) == 0;
    }
    ~TLoopDisk() {
        if (mounted_)
            ::umount2(QFile::encodeName(root_).constData(), 0);
    }
    bool Mounted() const { return mounted_; }
    const QString& Root() const { return root_; }

    // Whether every 1 KiB block of `content` has reached the medium.
    bool Holds(const QByteArray& content) const {
        const QByteArray image = ReadTestFile(image_);
        QSet<QByteArray> blocks;
        for (qsizetype at = 0; at < image.size(); at += kBlock)
            blocks.insert(image.mid(at, kBlock));
        for (qsizetype at = 0; at < content.size(); at += kBlock) {
            QByteArray block = content.mid(at, kBlock);
            block.append(kBlock - block.size(), '\0');
            if (!blocks.contains(block))
                return false;
        }
        return true;
    }

private:
    static constexpr qsizetype kBlock = 1024;
    QString image_;
    QString root_;
    bool mounted_ = false;
};

const QString kSplitDone = QStringLiteral("Split|Executed.|64");

// A set of one piece of `size` random bytes in `work`set/ that joins to j.out; its descriptor.
QString OnePieceSet(const QString& work, qsizetype size, quint32 seed) {
    WriteTestFile(work + "set/j.qvx", "j\r\nj.out\r\n1\r\n0\r\n95\r\n");
    WriteTestFile(work + "set/j.1__", RandomBytes(size, seed));
    return work + "set/j.qvx";
}
} // namespace

class TestRemovableMedia : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Tessaloom/Tessaloom.conf");
    }

    void tooLittleSpaceAsksForAnotherDisk() {
        const QString work = TestEnvironment().NewFolder();
        WriteTestFile(work + "small.txt", RandomBytes(1000, 1));
        TMedium floppy(work + "floppy");
        INSERT_OR_SKIP(floppy, "64k");
        TScriptedUserPort port;
        port.Then(MsgAnswer::Retry).Then(MsgAnswer::Retry, [&] { floppy.Change("1m"); });
        // Every piece needs room for the whole piece size, though it will hold 1000 bytes.
        SplitFile(port, SplitRequestFor(work + "small.txt", floppy.Root(), false, 100000, false));
        const QString asked = floppy.Root() + "|Too little free space.\r\n\r\n65536 Bytes Free.|21";
        QCOMPARE(port.Messages(), (QStringList{asked, asked, kSplitDone}));
        QCOMPARE(ReadTestFile(floppy.Root() + "smalltxt.1__"), ReadTestFile(work + "small.txt"));

        TScriptedUserPort cancel;
        floppy.Change("64k");
        cancel.Then(MsgAnswer::Cancel);
        SplitFile(cancel, SplitRequestFor(work + "small.txt", floppy.Root(), false, 100000, false));
        QCOMPARE(cancel.Messages(), QStringList{asked});
        QVERIFY(QDir(floppy.Root()).isEmpty());
    }

    void exactlyEnoughSpaceIsEnough() {
        const QString work = TestEnvironment().NewFolder();
        WriteTestFile(work + "full.bin", RandomBytes(65536, 2));
        TMedium disk(work + "disk");
        INSERT_OR_SKIP(disk, "64k");
        TScriptedUserPort port;
        // The descriptor then finds the disk full: the split fails, saying so.
        QCOMPARE(
            SplitFile(port, SplitRequestFor(work + "full.bin", disk.Root(), false, 65536, false)),
            TOutcome::Failed);
        QCOMPARE(port.Messages().size(), 1);
        QVERIFY2(port.Messages()[0].contains("No space left on device"),
                 qPrintable(port.Messages()[0]));
        QCOMPARE(QFileInfo(disk.Root() + "fullbin.1__").size(), 65536);
        // No empty descriptor stays behind to pass for a set of nothing.
        QCOMPARE(QDir(disk.Root()).entryList(QDir::Files), QStringList{"fullbin.1__"});
    }

    // A write that fails part-way asks Retry or Cancel with the system's reason; Retry copies
    // the piece anew and the checksum ends as if nothing had happened.
    void diskFullDuringAPieceRetries() {
        const QString work = TestEnvironment().NewFolder();
        const QByteArray data = RandomBytes(60000, 3);
        WriteTestFile(work + "s.bin", data);
        TMedium disk(work + "disk");
        INSERT_OR_SKIP(disk, "128k");
        WriteIntegerSetting(SettingName::BufferSize, 4);
        TScriptedUserPort port;
        port.onProgress = [&](int updates) {
            if (updates == 3)
                WriteTestFile(disk.Root() + "filler", QByteArray(128 * 1024 - 12 * 1024, 'f'));
        };
        port.Then(MsgAnswer::Retry, [&] { QFile::remove(disk.Root() + "filler"); });
        SplitFile(port, SplitRequestFor(work + "s.bin", disk.Root(), true, 60000, false));
        QCOMPARE(port.Messages(),
                 (QStringList{"Split - File 1|No space left on device|21", kSplitDone}));
        QCOMPARE(ReadTestFile(disk.Root() + "sbin.1__"), data);
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
        QVERIFY(ReadTestFile(disk.Root() + "sbin.qvx")
                    .contains("\r\n" + QByteArray::number(qint32(crc)) + "\r\n"));
    }

    void joinOutputNeedsNoFreeSpaceQuery() {
        const QString work = TestEnvironment().NewFolder();
        const QString descriptor = OnePieceSet(work, 20000, 4);
        TMedium disk(work + "disk");
        INSERT_OR_SKIP(disk, "64k");
        WriteTestFile(disk.Root() + "filler", QByteArray(64 * 1024, 'f'));
        TScriptedUserPort port;
        port.Then(MsgAnswer::Cancel);
        JoinFiles(port, JoinRequestFor(descriptor, disk.Root()));
        QCOMPARE(port.Messages(), QStringList{"Join - File 1|No space left on device|21"});
        // A stopped join leaves nothing of its own, neither the file nor its unfinished build.
        QCOMPARE(QDir(disk.Root()).entryList(QDir::Files), QStringList{"filler"});
    }

    void splitOntoDriveAReachesTheDisk_data() {
        QTest::addColumn<bool>("viaTemp");
        QTest::addColumn<bool>("secondDisk"); // the second piece finds no room on the disk
        for (bool viaTemp : {false, true})
            for (bool secondDisk : {false, true})
                QTest::addRow("%s, %s", viaTemp ? "via temp" : "direct",
                              secondDisk ? "second disk asked for" : "all on one disk")
                    << viaTemp << secondDisk;
    }

    // On drive A every piece is on the disk before the user is asked for the next one, and the
    // whole set before "Executed.": a disk taken out then holds what it was said to hold.
    void splitOntoDriveAReachesTheDisk() {
        QFETCH(bool, viaTemp);
        QFETCH(bool, secondDisk);
        const QString work = TestEnvironment().NewFolder();
        const TLoopDisk floppy(work, 2048);
        if (!floppy.Mounted())
            QSKIP("a loop device with an ext2 file system cannot be mounted here");
        WriteStringSetting(SettingName::DriveA, floppy.Root());
        const qint64 pieceSize = secondDisk ? 1000 * 1024 : 100 * 1024;
        const QByteArray data = RandomBytes(2 * pieceSize + (secondDisk ? 0 : 5000), 7);
        WriteTestFile(work + "a.bin", data);
        TScriptedUserPort port;
        bool pieceOnDiskWhenAsked = false;
        port.Then(MsgAnswer::Cancel,
                  [&] { pieceOnDiskWhenAsked = floppy.Holds(data.left(pieceSize)); });
        if (viaTemp)
            SplitFile(port, SplitRequestFor(work + "a.bin", DriveAPath(), true, pieceSize, true,
                                            TRoute::ViaTemp));
        else
            SplitFile(port, SplitRequestFor(work + "a.bin", DriveAPath(), true, pieceSize, true));
        if (secondDisk) {
            // Directly the free-space test asks; through the temporary directory the failed
            // copy to the full disk does.
            QCOMPARE(port.events.last().flags, MsgFlags::ErrorRetryCancel);
            QCOMPARE(port.unanswered, 0);
            QVERIFY(pieceOnDiskWhenAsked);
            return;
        }
        QCOMPARE(port.Messages().last(), kSplitDone);
        QVERIFY(floppy.Holds(data));
        for (const char* name : {"abin.qvx", "abin.bat"})
            QVERIFY2(floppy.Holds(ReadTestFile(floppy.Root() + name)), name);
    }

    void diskTakenOutOfDriveA_data() {
        QTest::addColumn<bool>("viaTemp");
        QTest::addColumn<bool>("onRetry"); // taken out before a Retry, else between two pieces
        QTest::newRow("direct, before a retry") << false << true;
        QTest::newRow("via temp, before a retry") << true << true;
        // Only here is there a moment between one piece on the disk and the next begun; the
        // direct route looks for the medium at the same place in both cases.
        QTest::newRow("via temp, between pieces") << true << false;
    }

    // With the disk taken out, drive A is a bare folder on the system disk: no piece may go
    // there. Every piece and every Retry looks for a medium first and asks for one.
    void diskTakenOutOfDriveA() {
        QFETCH(bool, viaTemp);
        QFETCH(bool, onRetry);
        const QString work = TestEnvironment().NewFolder();
        TMedium floppy(work + "floppy");
        INSERT_OR_SKIP(floppy, "64k");
        WriteStringSetting(SettingName::DriveA, floppy.Root());
        // Before a retry: a piece too large for the disk; between pieces: two small ones.
        const qint64 pieceSize = onRetry ? 100000 : 1000;
        const QByteArray data = RandomBytes(onRetry ? 100000 : 2000, 10);
        WriteTestFile(work + "a.bin", data);
        TScriptedUserPort port;
        if (onRetry)
            port.Then(MsgAnswer::Retry, [&] { floppy.Eject(); });
        else
            port.onProcessMessages = [&](int) {
                if (QFile::exists(floppy.Root() + "abin.1__") &&
                    !QFile::exists(floppy.Root() + "abin.2__"))
                    floppy.Eject();
            };
        port.Then(MsgAnswer::Retry, [&] { floppy.Insert("1m"); });
        if (viaTemp)
            SplitFile(port, SplitRequestFor(work + "a.bin", DriveAPath(), false, pieceSize, false,
                                            TRoute::ViaTemp));
        else
            SplitFile(port, SplitRequestFor(work + "a.bin", DriveAPath(), false, pieceSize, false));
        QCOMPARE(port.unanswered, 0);
        QCOMPARE(port.Messages().mid(port.Messages().size() - 2),
                 (QStringList{"Error|No medium found|21", kSplitDone}));
        QCOMPARE(ReadTestFile(floppy.Root() + "abin.qvx").isEmpty(), false);
        floppy.Eject();
        QCOMPARE(QDir(floppy.Root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // Replacing a file on another filesystem: a copy that fails for want of room leaves the old
    // file as it was, however often the user agrees to replace it.
    void failedCopyKeepsTheFileItWouldReplace() {
        const QString work = TestEnvironment().NewFolder();
        const QString descriptor = OnePieceSet(work, 100000, 8);
        TMedium disk(work + "disk");
        INSERT_OR_SKIP(disk, "64k");
        const QByteArray old = RandomBytes(1000, 9);
        WriteTestFile(disk.Root() + "j.out", old);
        TScriptedUserPort port;
        // Asked before the join (and confirmed); after the failed copy the replace question.
        port.Then(MsgAnswer::Yes).Then(MsgAnswer::Yes).Then(MsgAnswer::Yes).Then(MsgAnswer::Cancel);
        JoinFiles(port, JoinRequestFor(descriptor, disk.Root(), TRoute::ViaTemp));
        QCOMPARE(port.unanswered, 0);
        QCOMPARE(port.events.first().ask, TAsk::RemoveExisting);
        QCOMPARE(port.events[3].kind, TScriptedUserPort::TKind::ConfirmReplace);
        QCOMPARE(ReadTestFile(disk.Root() + "j.out"), old);
        QCOMPARE(QDir(disk.Root()).entryList(QDir::Files | QDir::Hidden), QStringList{"j.out"});
    }

    void fullWorkingDirectoryIsNamedInTheQuestion() {
        const QString work = TestEnvironment().NewFolder();
        WriteTestFile(work + "t.bin", RandomBytes(5000, 5));
        TMedium scratch(work + "scratch");
        INSERT_OR_SKIP(scratch, "64k");
        WriteStringSetting(SettingName::StandartTempPath, scratch.Root());
        TScriptedUserPort port;
        port.Then(MsgAnswer::Cancel);
        SplitFile(port, SplitRequestFor(work + "t.bin", work + "out/", false, 100000, false,
                                        TRoute::ViaTemp));
        QCOMPARE(
            port.Messages(),
            QStringList{scratch.Root() + "|Too little free space.\r\n\r\n65536 Bytes Free.|21"});
        QVERIFY(!QDir(work + "out").exists());
        QVERIFY(QDir(scratch.Root()).isEmpty());
    }

    // Through the temporary directory a full destination fails in the file operation: no
    // partial file stays, and after a disk change Retry puts the piece in place.
    void fullDestinationOfTheCopyStep() {
        const QString work = TestEnvironment().NewFolder();
        const QByteArray data = RandomBytes(100000, 6);
        WriteTestFile(work + "c.bin", data);
        TMedium disk(work + "disk");
        INSERT_OR_SKIP(disk, "64k");
        TScriptedUserPort port;
        port.Then(MsgAnswer::Retry, [&] { disk.Change("1m"); });
        SplitFile(port, SplitRequestFor(work + "c.bin", disk.Root(), false, 100000, false,
                                        TRoute::ViaTemp));
        QCOMPARE(
            port.Messages(),
            (QStringList{
                "Error|Cannot copy to " + disk.Root() + "cbin.1__: No space left on device|16",
                "Error|The file " + disk.Root() + "cbin.1__ could not be copied.|21", kSplitDone}));
        QCOMPARE(ReadTestFile(disk.Root() + "cbin.1__"), data);
        QVERIFY(QDir(TempDir()).entryList({"Qvx*.tmp"}, QDir::Files).isEmpty());
    }
};

TESSALOOM_TEST_MAIN(TestRemovableMedia, QCoreApplication)
#include "tst_removable_media.moc"
