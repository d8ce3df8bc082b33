// The thread that hashes what copies moved: the values match zlib and QCryptographicHash over
// the same bytes however the stretches are announced, a copy that starts over counts once, and
// a read that fails or a follower destroyed in mid-stretch ends cleanly.

#include "base/files/FileError.h"
#include "base/files/ScopedFd.h"
#include "engine/copy/HashFollower.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <fcntl.h>
#include <zlib.h>

namespace {
QByteArray Sha(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

quint32 ZlibCrc(const QByteArray& data) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

TScopedFd OpenRead(const QString& path) {
    return TScopedFd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
}
} // namespace

class TestHashFollower : public QObject {
    Q_OBJECT
private slots:
    // Two sources copied as pieces, in stretches of any length (more than the thread may lag
    // behind, one byte, a block and a byte): each piece's digest, the whole digest and the CRC
    // are those of the bytes in order. A retry announced halfway through piece 2 takes its
    // stretches out again.
    void valuesOfTheBytesFollowed_data() {
        QTest::addColumn<qint64>("stretch");
        QTest::newRow("one byte") << qint64(1);
        QTest::newRow("a block and a byte") << qint64(THashFollower::kBlockBytes + 1);
        QTest::newRow("beyond the lag") << qint64(THashFollower::kBehindBytes + 3);
    }
    void valuesOfTheBytesFollowed() {
        QFETCH(qint64, stretch);
        const QString dir = TestEnvironment().NewFolder();
        // One-byte stretches over megabytes would take long; that row gets small pieces.
        const qint64 size = stretch == 1 ? 3000 : 2 * qint64(THashFollower::kBehindBytes) + 7;
        const QByteArray one = RandomBytes(size, 1), two = RandomBytes(size / 3, 2);
        WriteTestFile(dir + "one", one);
        WriteTestFile(dir + "two", two);
        TScopedFd first = OpenRead(dir + "one"), second = OpenRead(dir + "two");
        QVERIFY(first.IsValid() && second.IsValid());

        THashFollower follower({true, true});
        const auto follow = [&](qint64 length) {
            for (qint64 at = 0; at < length; at += stretch)
                QVERIFY(follower.Moved(off_t(at), size_t(qMin(stretch, length - at))));
        };
        TFileError error;
        QVERIFY(follower.BeginCopy(first.Get(), dir + "one", true, error));
        first.Reset(); // the follower keeps its own
        follow(one.size());
        follower.EndCopy();
        QVERIFY(follower.BeginCopy(second.Get(), dir + "two", true, error));
        follow(two.size() / 2);
        follower.Rewind();
        follow(two.size());
        follower.EndCopy();
        QVERIFY(follower.Settle());

        QCOMPARE(follower.TakePieceDigests(), (QList<QByteArray>{Sha(one), Sha(two)}));
        QCOMPARE(follower.WholeDigest(), Sha(one + two));
        QCOMPARE(follower.CrcRegister() ^ 0xFFFFFFFFu, ZlibCrc(one + two));
        QVERIFY(follower.TakePieceDigests().isEmpty());
    }

    // A copy without a digest of its own still counts in the whole file's values.
    void copyWithoutItsOwnDigest() {
        const QString dir = TestEnvironment().NewFolder();
        const QByteArray data = RandomBytes(100000, 3);
        WriteTestFile(dir + "f", data);
        const TScopedFd fd = OpenRead(dir + "f");
        THashFollower follower({true, false});
        TFileError error;
        for (const bool own : {false, true}) {
            QVERIFY(follower.BeginCopy(fd.Get(), dir + "f", own, error));
            QVERIFY(follower.Moved(0, size_t(data.size())));
            follower.EndCopy();
        }
        QVERIFY(follower.Settle());
        QCOMPARE(follower.TakePieceDigests(), QList<QByteArray>{Sha(data)});
        QCOMPARE(follower.CrcRegister() ^ 0xFFFFFFFFu, ZlibCrc(data + data));
    }

    // A stretch the source no longer holds fails with no system error, as a source cut short;
    // one the system refuses to read fails with its error. Either way Moved and Settle say so,
    // later announcements are ignored, and the failed file is named.
    void readThatFails_data() {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("code");
        QTest::newRow("source cut short") << false << 0;
        QTest::newRow("read error") << true << int(EISDIR);
    }
    void readThatFails() {
        QFETCH(bool, folder);
        QFETCH(int, code);
        const QString dir = TestEnvironment().NewFolder();
        WriteTestFile(dir + "f", RandomBytes(1000, 4));
        const QString path = folder ? dir : dir + "f";
        const TScopedFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        THashFollower follower({true, true});
        TFileError error;
        QVERIFY(follower.BeginCopy(fd.Get(), path, true, error));
        follower.Moved(0, 5000);
        QVERIFY(!follower.Settle());
        QVERIFY(!follower.Moved(0, 10));
        follower.EndCopy();
        QVERIFY(!follower.Settle());
        QCOMPARE(follower.Failure().code, code);
        QCOMPARE(follower.FailedPath(), path);
    }

    // Destroyed while stretches wait (a copy cancelled), the follower stops its threads (its own
    // and, beside the whole file's digest, the pieces') at once and leaves none behind; a
    // descriptor it cannot keep fails BeginCopy.
    void stopsItsThread() {
        const QString dir = TestEnvironment().NewFolder();
        WriteTestFile(dir + "f", RandomBytes(THashFollower::kBehindBytes, 5));
        const TScopedFd fd = OpenRead(dir + "f");
        const int before = ThreadCountForTest();
        {
            THashFollower follower({true, true});
            QCOMPARE(ThreadCountForTest(), before + 2);
            TFileError error;
            QVERIFY(follower.BeginCopy(fd.Get(), dir + "f", true, error));
            for (int i = 0; i < 20; ++i)
                follower.Moved(0, THashFollower::kBlockBytes * 4);
            QVERIFY(!follower.BeginCopy(-1, dir + "f", true, error));
            QCOMPARE(error.code, EBADF);
        }
        QCOMPARE(ThreadCountForTest(), before);
    }
};

TESSALOOM_TEST_MAIN(TestHashFollower, QCoreApplication)
#include "tst_hash_follower.moc"
