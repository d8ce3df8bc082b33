// The ways a copy can take (shared extents, the kernel's copy, read and write) and what must hold
// on each: the same bytes, the same checksum, Abort served during large steps, and a retry after
// a write error. The sharing filesystem is XFS (or btrfs) on a loop file; the tests that need a
// mount skip, saying why, where mounting is not allowed.

#include "base/files/FdIo.h"
#include "base/files/FileError.h"
#include "base/files/FilePaths.h"
#include "base/files/ScopedFd.h"
#include "base/port/MessageFlags.h"
#include "base/process/ProcessValues.h"
#include "base/settings/Settings.h"
#include "engine/copy/TemporaryFile.h"
#include "engine/join/JoinFiles.h"
#include "engine/set/PieceSet.h"
#include "engine/split/SplitFile.h"
#include "tests/support/Requests.h"
#include "tests/support/ScriptedUserPort.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace {
const QString kSplitDone = QStringLiteral("Split|Executed.|64");
const QString kJoinDone = QStringLiteral("Join|Executed.|64");

quint32 ZlibCrc(const QByteArray& data) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// A filesystem mounted for the time of the test program: a tmpfs, or one that shares extents
// made on a sparse loop file. Empty Root() and a reason in Problem() when it could not be made.
class TMount {
public:
    ~TMount() {
        if (!root_.isEmpty())
            ::umount2(Native(root_).constData(), MNT_DETACH);
    }
    void Tmpfs(const QString& dir, const QString& size) {
        QDir().mkpath(dir);
        const QByteArray options = "size=" + size.toLatin1();
        if (::mount("tmpfs", Native(dir).constData(), "tmpfs", 0, options.constData()) != 0)
            problem_ = QStringLiteral("mounting a tmpfs is not allowed here: ") +
                       QString::fromLocal8Bit(std::strerror(errno));
        else
            root_ = dir;
    }
    // XFS with reflink, else btrfs: whichever this machine can make.
    void Sharing(const QString& dir) {
        QDir().mkpath(dir);
        const QString image = dir + QStringLiteral(".img");
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(320) << 20)) {
            problem_ = QStringLiteral("cannot make a loop file");
            return;
        }
        file.close();
        const QList<QStringList> makers = {
            {QStringLiteral("mkfs.xfs"), QStringLiteral("-q"), QStringLiteral("-f"),
             QStringLiteral("-m"), QStringLiteral("reflink=1")},
            {QStringLiteral("mkfs.btrfs"), QStringLiteral("-q"), QStringLiteral("-f")}};
        for (QStringList maker : makers) {
            const QString program = QStandardPaths::findExecutable(
                maker.takeFirst(), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
            if (program.isEmpty() || QProcess::execute(program, maker << image) != 0)
                continue;
            QProcess mount;
            mount.start(QStringLiteral("mount"),
                        {QStringLiteral("-o"), QStringLiteral("loop"), image, dir});
            mount.waitForFinished();
            if (mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0) {
                root_ = dir;
                return;
            }
            problem_ = QStringLiteral("mounting a loop file is not allowed here: ") +
                       QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
            return;
        }
        problem_ = QStringLiteral("neither mkfs.xfs nor mkfs.btrfs can make a filesystem here");
    }
    // The mount point with a trailing "/", or empty.
    QString Root() const { return root_.isEmpty() ? root_ : root_ + QLatin1Char('/'); }
    const QString& Problem() const { return problem_; }

private:
    QString root_;
    QString problem_;
};

// Whether any extent of the file is shared with another file.
bool HasSharedExtent(const QString& path) {
    const TScopedFd fd(::open(Native(path).constData(), O_RDONLY | O_CLOEXEC));
    constexpr int kExtents = 64;
    QByteArray space(int(sizeof(fiemap) + kExtents * sizeof(fiemap_extent)), '\0');
    auto* map = reinterpret_cast<fiemap*>(space.data());
    map->fm_length = FIEMAP_MAX_OFFSET;
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = kExtents;
    if (!fd.IsValid() || ::ioctl(fd.Get(), FS_IOC_FIEMAP, map) != 0)
        return false;
    for (quint32 i = 0; i < map->fm_mapped_extents; ++i)
        if (map->fm_extents[i].fe_flags & FIEMAP_EXTENT_SHARED)
            return true;
    return false;
}

// Splits `file` into pieces of `pieceSize` in `set` and joins them into `out`, both directly or
// both through the temporary directory; returns what the user was told.
QStringList SplitAndJoin(const QString& file, const QString& set, const QString& out, bool viaTemp,
                         bool checksum, qint64 pieceSize) {
    TScriptedUserPort port;
    if (viaTemp)
        SplitFile(port, SplitRequestFor(file, set, checksum, pieceSize, false, TRoute::ViaTemp));
    else
        SplitFile(port, SplitRequestFor(file, set, checksum, pieceSize, false));
    const QString descriptor = set + FileNameOf(file).remove(QLatin1Char('.')) + ".qvx";
    QDir().mkpath(out);
    if (viaTemp)
        JoinFiles(port, JoinRequestFor(descriptor, out, TRoute::ViaTemp));
    else
        JoinFiles(port, JoinRequestFor(descriptor, out));
    return port.Messages();
}

// A user who presses Abort from another thread, while the copy is inside a step.
class TPressingProgress : public TProgressWindow {
public:
    TPressingProgress(std::unique_ptr<TProgressWindow> window, const std::atomic<bool>& pressed)
        : window_(std::move(window)), pressed_(pressed) {}
    TProgressAnswer SetPercent(int percent, const QString& text) override {
        const TProgressAnswer answer = window_->SetPercent(percent, text);
        return pressed_ ? TProgressAnswer::Stop : answer;
    }
    void Close() override { window_->Close(); }

private:
    std::unique_ptr<TProgressWindow> window_;
    const std::atomic<bool>& pressed_;
};

class TPressingUserPort : public TScriptedUserPort {
public:
    std::unique_ptr<TProgressWindow> OpenProgress(const QString& caption,
                                                  const QString& abortText) override {
        return std::make_unique<TPressingProgress>(
            TScriptedUserPort::OpenProgress(caption, abortText), pressed);
    }
    std::atomic<bool> pressed{false};
};
} // namespace

class TestCopyPaths : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        const QString root = TestEnvironment().NewFolder(QStringLiteral("mounts"));
        sharing_.Sharing(root + QStringLiteral("sharing"));
        ram_.Tmpfs(root + QStringLiteral("ram"), QStringLiteral("64m"));
    }

    void init() {
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Tessaloom/Tessaloom.conf");
    }

    // Stretches on and off block boundaries, copied by TFdCopy on a sharing filesystem and on
    // the test's own folder: the destination holds exactly the source's bytes over the
    // stretch, what was there around it stays, both offsets end behind the stretch, and a
    // checksum sees every byte once, in order.
    void stretchesOnAndOffBlockBoundaries_data() {
        QTest::addColumn<bool>("onSharing");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("bufferBytes");
        QTest::addColumn<qint64>("existing");
        QTest::addColumn<bool>("shared");
        const qint64 size = kSourceBytes, buffer = 102400;
        struct TRow {
            const char* name;
            qint64 from, to, length, bufferBytes, existing;
            bool shared;
        };
        const TRow rows[] = {
            {"whole file", 0, 0, size, buffer, 0, true},
            {"ends off a boundary inside the source", 0, 0, 300000, buffer, 0, true},
            {"starts off a boundary, same offset in both", 1000, 1000, 500000, buffer, 0, true},
            {"offsets differ within a block", 1000, 0, 500000, buffer, 0, false},
            {"from a boundary to the source's partial last block", 8192, 4096, size - 8192, buffer,
             0, true},
            {"partial last block into the middle of a longer file", 0, 0, size, buffer, 2 * size,
             true},
            {"buffer not a multiple of the block", 0, 0, size, 5120, 0, true},
            {"less than a block", 4096, 4096, 100, buffer, 0, false},
        };
        for (bool onSharing : {true, false})
            for (const TRow& row : rows)
                QTest::newRow(qPrintable(
                    QStringLiteral("%1: %2").arg(onSharing ? "sharing" : "own folder", row.name)))
                    << onSharing << row.from << row.to << row.length << row.bufferBytes
                    << row.existing << (row.shared && onSharing);
    }
    void stretchesOnAndOffBlockBoundaries() {
        QFETCH(bool, onSharing);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(qint64, length);
        QFETCH(qint64, bufferBytes);
        QFETCH(qint64, existing);
        QFETCH(bool, shared);
        if (onSharing && sharing_.Root().isEmpty())
            QSKIP(qPrintable(sharing_.Problem()));
        const QString dir = onSharing ? sharing_.Root() + QString::number(++folders_) + "/"
                                      : TestEnvironment().NewFolder(QStringLiteral("copy"));
        QDir().mkpath(dir);
        const QByteArray source = RandomBytes(kSourceBytes, quint32(from + length));
        QByteArray expected = RandomBytes(existing, 77);
        WriteTestFile(dir + "source", source);
        WriteTestFile(dir + "target", expected);
        if (expected.size() < to + length)
            expected.resize(to + length, '\0');
        expected.replace(to, length, source.mid(from, length));

        // The copy asks the system for the offsets, sizes and filesystems, or is told them.
        for (const auto& [checksum, told] :
             {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
            const TScopedFd in(::open(Native(dir + "source").constData(), O_RDONLY));
            const TScopedFd out(::open(Native(dir + "target").constData(), O_WRONLY));
            QVERIFY(::lseek(in.Get(), from, SEEK_SET) == from);
            QVERIFY(::lseek(out.Get(), to, SEEK_SET) == to);
            quint32 crc = 0;
            TFdCopy::TBytesSeen fold;
            if (checksum)
                fold = [&crc](const char* bytes, size_t count) {
                    crc = quint32(crc32(crc, reinterpret_cast<const Bytef*>(bytes), uInt(count)));
                };
            TFdCopy copy(size_t(bufferBytes), fold);
            struct stat inInfo {
            }, outInfo{};
            QVERIFY(::fstat(in.Get(), &inInfo) == 0 && ::fstat(out.Get(), &outInfo) == 0);
            if (told)
                copy.Know({off_t(from), off_t(to), inInfo.st_size, inInfo.st_dev, outInfo.st_dev});
            qint64 done = 0;
            while (done < length) {
                size_t moved = 0;
                TFileError error;
                QVERIFY2(copy.Step(in.Get(), out.Get(), size_t(length - done), moved, error),
                         qPrintable(error.text));
                QVERIFY(moved > 0);
                done += qint64(moved);
            }
            QCOMPARE(done, length);
            QCOMPARE(qint64(::lseek(in.Get(), 0, SEEK_CUR)), from + length);
            QCOMPARE(qint64(::lseek(out.Get(), 0, SEEK_CUR)), to + length);
            QCOMPARE(ReadTestFile(dir + "target"), expected);
            if (checksum)
                QCOMPARE(crc, ZlibCrc(source.mid(from, length)));
            QCOMPARE(HasSharedExtent(dir + "target"), shared);
        }
    }

    // Split and join on the sharing filesystem with piece sizes on and off its blocks.
    void roundTripOnASharingFilesystem_data() {
        QTest::addColumn<qint64>("pieceSize");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<bool>("viaTemp");
        QTest::newRow("pieces of whole blocks") << qint64(3 * 4096) << false << false;
        QTest::newRow("pieces of whole blocks, checksum") << qint64(3 * 4096) << true << true;
        QTest::newRow("pieces off the blocks") << qint64(13288) << false << true;
        QTest::newRow("pieces off the blocks, checksum") << qint64(13288) << true << false;
    }
    void roundTripOnASharingFilesystem() {
        QFETCH(qint64, pieceSize);
        QFETCH(bool, checksum);
        QFETCH(bool, viaTemp);
        if (sharing_.Root().isEmpty())
            QSKIP(qPrintable(sharing_.Problem()));
        const QString dir = sharing_.Root() + QString::number(++folders_) + "/";
        WriteStringSetting(SettingName::StandartTempPath, dir + "tmp/");
        QDir().mkpath(dir + "tmp");
        const QByteArray data = RandomBytes(200077, quint32(pieceSize));
        WriteTestFile(dir + "r.bin", data);
        QCOMPARE(
            SplitAndJoin(dir + "r.bin", dir + "set/", dir + "out/", viaTemp, checksum, pieceSize),
            (QStringList{kSplitDone, kJoinDone}));
        QCOMPARE(ReadTestFile(dir + "out/r.bin"), data);
        const qint64 pieces = (data.size() + pieceSize - 1) / pieceSize;
        for (int i = 1; i <= pieces; ++i)
            QCOMPARE(ReadTestFile(dir + "set/rbin" + PieceExtension(i, DefaultFillChar)),
                     data.mid((i - 1) * pieceSize, pieceSize));
        QVERIFY(ReadTestFile(dir + "set/rbin.qvx")
                    .contains("\r\n" + QByteArray::number(checksum ? qint32(ZlibCrc(data)) : 0) +
                              "\r\n"));
        // Every piece but the last starts on a boundary of the source only when the piece size
        // is made of whole blocks.
        QCOMPARE(HasSharedExtent(dir + "set/rbin.2__"), pieceSize % 4096 == 0);
    }

    // The kernel refuses to copy between these filesystems; read and write take over, and the
    // temporary file's move becomes a copy.
    void copiesAcrossFilesystems_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("viaTemp");
        QTest::addColumn<bool>("checksum");
        QTest::newRow("tmpfs to disk, direct") << "ram"
                                               << "disk" << false << true;
        QTest::newRow("disk to tmpfs, via temp") << "disk"
                                                 << "ram" << true << false;
        QTest::newRow("sharing to disk, direct") << "sharing"
                                                 << "disk" << false << false;
        QTest::newRow("disk to sharing, via temp") << "disk"
                                                   << "sharing" << true << true;
    }
    void copiesAcrossFilesystems() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, viaTemp);
        QFETCH(bool, checksum);
        const auto folder = [this](const QString& where) {
            const TMount& mount = where == "ram" ? ram_ : sharing_;
            if (where == "disk")
                return TestEnvironment().NewFolder(QStringLiteral("disk"));
            return mount.Root().isEmpty() ? QString()
                                          : mount.Root() + QString::number(++folders_) + "/";
        };
        const QString source = folder(from), target = folder(to);
        if (source.isEmpty() || target.isEmpty())
            QSKIP(qPrintable((from == "ram" || to == "ram" ? ram_ : sharing_).Problem()));
        const QByteArray data = RandomBytes(777777, 5);
        WriteTestFile(source + "x.bin", data);
        QCOMPARE(SplitAndJoin(source + "x.bin", target, source + "out/", viaTemp, checksum, 300000),
                 (QStringList{kSplitDone, kJoinDone}));
        QCOMPARE(ReadTestFile(source + "out/x.bin"), data);
        QVERIFY(QDir(TempDir()).entryList({"Qvx*.tmp"}, QDir::Files).isEmpty());
    }

    // A join learns once what the filesystems allow and keeps it from piece to piece, but a
    // piece the user picked on another filesystem learns for its own pair: the refusal to share
    // from the tmpfs must not keep the pieces after it, back on the sharing filesystem, from
    // sharing their extents.
    void pieceFromAnotherFilesystemLearnsItsOwnWays() {
        if (sharing_.Root().isEmpty() || ram_.Root().isEmpty())
            QSKIP(qPrintable((sharing_.Root().isEmpty() ? sharing_ : ram_).Problem()));
        const QString dir = sharing_.Root() + QString::number(++folders_) + "/";
        const QString elsewhere = ram_.Root() + QString::number(++folders_) + "/";
        QDir().mkpath(elsewhere);
        const QByteArray data = RandomBytes(3 * 65536, 31);
        WriteTestFile(dir + "m.bin", data);
        TScriptedUserPort splitter;
        SplitFile(splitter, SplitRequestFor(dir + "m.bin", dir + "set/", true, 65536, false));
        QCOMPARE(splitter.Messages(), QStringList{kSplitDone});
        QVERIFY(QFile::copy(dir + "set/mbin.1__", elsewhere + "mbin.1__"));
        QVERIFY(QFile::remove(dir + "set/mbin.1__"));
        QDir().mkpath(dir + "out");
        TScriptedUserPort port;
        port.ThenChoose(elsewhere + "mbin.1__");
        JoinFiles(port, JoinRequestFor(dir + "set/mbin.qvx", dir + "out/"));
        QCOMPARE(port.Messages(), QStringList{kJoinDone});
        QCOMPARE(ReadTestFile(dir + "out/m.bin"), data);
        QVERIFY(HasSharedExtent(dir + "out/m.bin"));
    }

    // The kernel's pace goes from piece to piece: only the first piece of a split starts with
    // one-buffer steps, and the set still joins to the same bytes.
    void laterPiecesStartAtThePaceReached() {
        if (ram_.Root().isEmpty())
            QSKIP(qPrintable(ram_.Problem()));
        const QString dir = ram_.Root() + QString::number(++folders_) + "/";
        QDir().mkpath(dir);
        const QByteArray data = RandomBytes(24 << 20, 21);
        WriteTestFile(dir + "p.bin", data);
        WriteIntegerSetting(SettingName::BufferSize, 4);
        TScriptedUserPort port;
        SplitFile(port, SplitRequestFor(dir + "p.bin", dir + "set/", false, 6 << 20, false));
        QCOMPARE(port.Messages(), QStringList{kSplitDone});
        // Each piece reports 0 when it opens, then once per step (the last one 100), then 100
        // once more when done.
        QList<int> steps{0};
        for (qsizetype i = 1; i < port.percents.size(); ++i)
            if (port.percents[i] == 100 && port.percents[i - 1] == 100)
                steps << 0;
            else if (port.percents[i - 1] != 100)
                ++steps.last();
        steps.removeLast();
        QCOMPARE(steps.size(), 4);
        QVERIFY2(steps.last() < steps.first(),
                 qPrintable(QStringLiteral("updates per piece: %1, %2, %3, %4")
                                .arg(steps[0])
                                .arg(steps[1])
                                .arg(steps[2])
                                .arg(steps[3])));
        QVERIFY(QFile::remove(dir + "p.bin")); // room on the small tmpfs
        QDir().mkpath(dir + "out");
        TScriptedUserPort joining;
        JoinFiles(joining, JoinRequestFor(dir + "set/pbin.qvx", dir + "out/"));
        QCOMPARE(joining.Messages(), QStringList{kJoinDone});
        QCOMPARE(ReadTestFile(dir + "out/p.bin"), data);
    }

    // Abort pressed while the copy is inside one of its large kernel steps: the step ends, the
    // copy stops there with one "Canceled by user!", the unfinished file (built under its
    // temporary name) is gone, and no step kept the window waiting long. A sparse piece on a tmpfs
    // makes a long copy cheap; should the copy run on regardless, the small tmpfs fills and the
    // test sees the question.
    void abortDuringALargeKernelStep() {
        TMount ram;
        ram.Tmpfs(TestEnvironment().NewFolder(QStringLiteral("abort")) + "ram", "1g");
        if (ram.Root().isEmpty())
            QSKIP(qPrintable(ram.Problem()));
        const QString dir = ram.Root();
        WriteTestFile(dir + "big.1__", RandomBytes(1 << 20, 11));
        QVERIFY(QFile::resize(dir + "big.1__", qint64(64) << 30));
        WriteTestFile(dir + "big.qvx", "big\r\nbig.out\r\n1\r\n0\r\n95\r\n");
        QDir().mkpath(dir + "out");
        WriteIntegerSetting(SettingName::BufferSize, 4);

        using TClock = std::chrono::steady_clock;
        TPressingUserPort port;
        std::atomic<int> updates{0};
        std::atomic<bool> finished{false};
        TClock::time_point pressedAt, lastServed = TClock::now();
        double longestWait = 0;
        qint64 copied = 0; // the unfinished file's size, as the window sees it between steps
        port.onProgress = [&](int count) { updates = count; };
        port.onProcessMessages = [&](int) {
            for (const QFileInfo& building :
                 QDir(dir + "out").entryInfoList({"Qvx*.tmp"}, QDir::Files))
                copied = std::max(copied, building.size());
            const TClock::time_point now = TClock::now();
            longestWait =
                std::max(longestWait, std::chrono::duration<double>(now - lastServed).count());
            lastServed = now;
        };
        // Pressed a little after the steps have grown past the first few buffers.
        std::thread user([&] {
            while (updates < 1 + TFdCopy::kFirstSteps + 2 && !finished)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            pressedAt = TClock::now();
            port.pressed = true;
        });
        JoinFiles(port, JoinRequestFor(dir + "big.qvx", dir + "out/"));
        finished = true;
        const double afterPress = std::chrono::duration<double>(TClock::now() - pressedAt).count();
        user.join();

        QCOMPARE(port.Messages(), QStringList{ApplicationTitle() + "|Canceled by user!|16"});
        QCOMPARE(port.openProgressWindows, 0);
        QVERIFY(QDir(dir + "out").isEmpty());
        // Steps grew far beyond the 4 KiB buffer.
        QVERIFY2(copied / port.percents.size() > 64 * 4096,
                 qPrintable(
                     QStringLiteral("%1 bytes in %2 steps").arg(copied).arg(port.percents.size())));
        QVERIFY(copied < qint64(64) << 30);
        // Far below a copy in one call; generous for a machine busy with other work.
        QVERIFY2(afterPress < 1.0, qPrintable(QString::number(afterPress)));
        QVERIFY2(longestWait < 1.0, qPrintable(QString::number(longestWait)));
    }

    // A full disk during a step, in the kernel's copy and in read and write (with a checksum):
    // the question names the system's reason, and Retry copies the piece anew.
    void writeErrorAsksRetryAndCopiesAnew_data() {
        QTest::addColumn<bool>("checksum");
        QTest::newRow("kernel copy") << false;
        QTest::newRow("read and write, checksum") << true;
    }
    void writeErrorAsksRetryAndCopiesAnew() {
        QFETCH(bool, checksum);
        TMount disk;
        disk.Tmpfs(TestEnvironment().NewFolder(QStringLiteral("full")) + "disk",
                   QStringLiteral("4m"));
        if (disk.Root().isEmpty())
            QSKIP(qPrintable(disk.Problem()));
        const QByteArray data = RandomBytes(1500000, 12);
        const QString set = disk.Root() + "set/";
        WriteTestFile(set + "w.1__", data);
        WriteTestFile(set + "w.qvx", "w\r\nw.out\r\n1\r\n" +
                                         QByteArray::number(checksum ? qint32(ZlibCrc(data)) : 0) +
                                         "\r\n95\r\n");
        // Leaves room for about half the piece.
        WriteTestFile(disk.Root() + "filler", QByteArray(4 * 1024 * 1024 - 1500000 - 800000, 'f'));
        QDir().mkpath(disk.Root() + "out");
        TScriptedUserPort port;
        port.Then(MsgAnswer::Retry, [&] { QFile::remove(disk.Root() + "filler"); });
        JoinFiles(port, JoinRequestFor(set + "w.qvx", disk.Root() + "out/"));
        QCOMPARE(port.Messages(),
                 (QStringList{"Join - File 1|No space left on device|21", kJoinDone}));
        QCOMPARE(ReadTestFile(disk.Root() + "out/w.out"), data);
    }

private:
    static constexpr qint64 kSourceBytes = (1 << 20) + 123;
    TMount sharing_;
    TMount ram_;
    int folders_ = 0;
};

TESSALOOM_TEST_MAIN(TestCopyPaths, QCoreApplication)
#include "tst_copy_paths.moc"
