// Recovery files in the PAR 2.0 format: what we write, Debian's par2 reads and repairs from;
// what par2 writes, we repair from; hostile packets are skipped or refused.

#include "base/files/FileError.h"
#include "base/files/ScopedFd.h"
#include "engine/recovery/Gf16.h"
#include "engine/recovery/GfJob.h"
#include "engine/recovery/Par2Create.h"
#include "engine/recovery/Par2Packets.h"
#include "engine/recovery/Par2Reader.h"
#include "engine/recovery/Par2Repair.h"
#include "engine/recovery/Par2Verify.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToolRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <fcntl.h>

namespace {
// Writes pieces of `sizes` bytes named NAME.001, ... into `folder`; returns their names.
QStringList WritePieces(const QString& folder, const QString& name, const QList<qint64>& sizes,
                        quint32 seed) {
    // Each name gets a three-digit, zero-padded number from 001, and each piece its own seed, seed
    // + i, so the pieces differ from one another yet are the same on every run.
    QStringList names;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        names << QStringLiteral("%1.%2").arg(name).arg(i + 1, 3, 10, QLatin1Char('0'));
        WriteTestFile(folder + names.last(), RandomBytes(sizes[i], seed + quint32(i)));
    }
    return names;
}

QMap<QString, QByteArray> Contents(const QString& folder, const QStringList& names) {
    QMap<QString, QByteArray> contents;
    for (const QString& name : names)
        contents[name] = ReadTestFile(folder + name);
    return contents;
}

// Flips `count` bytes spread over the file; returns how many slices of `sliceSize` they hit.
int Damage(const QString& path, int count, qint64 sliceSize = 1) {
    QByteArray data = ReadTestFile(path);
    QSet<qint64> slices;
    for (int i = 0; i < count; ++i) {
        // Flips land at the midpoints of count equal stretches. For 300000 bytes and 12 flips, the
        // first is at 300000 * 1 / 24 = 12500 and each next one 25000 bytes further on. XOR with
        // 0x5A always changes the byte.
        const qint64 at = data.size() * (2 * i + 1) / (2 * count);
        data[at] = char(data[at] ^ 0x5A);
        // Distinct slice indexes are counted, so two flips in one slice count once; with 8192-byte
        // slices and 25000 bytes between flips, all 12 land in different slices.
        slices.insert(at / sliceSize);
    }
    WriteTestFile(path, data);
    return int(slices.size());
}

TPar2Created Create(const QString& folder, const QStringList& names, int percent,
                    qint64 sliceSize = 0) {
    TPar2CreateRequest request;
    request.folder = folder;
    request.names = names;
    request.baseName = QStringLiteral("set");
    request.percent = percent;
    request.sliceSize = sliceSize;
    TPar2Created created;
    TFileError error;
    // The status is only logged, so callers notice a failed creation through the fields of the
    // returned result.
    const TRecoveryStatus status = CreatePar2(request, created, error);
    if (status != TRecoveryStatus::Done)
        qWarning() << error.text;
    return created;
}

bool HavePar2() {
    return HaveTool(QStringLiteral("par2"));
}

// par2 runs with the set's folder as its working directory, so the relative names passed to it
// resolve there.
TToolRun Par2(const QStringList& arguments, const QString& folder) {
    return RunTool(QStringLiteral("par2"), arguments, QProcessEnvironment::systemEnvironment(),
                   folder);
}

// A packet with a correct MD5 around `body`.
QByteArray Packet(const TMd5Digest& setId, const TPar2Type& type, const QByteArray& body) {
    return Par2Packet(setId, type, body);
}

// Lays out a main packet body: the slice size as 64 bits little-endian, a 32-bit file count, then
// one digest per file. The count is written as claimed, not taken from ids, so a test can make the
// two disagree.
QByteArray MainBody(qint64 sliceSize, const QList<TMd5Digest>& ids, std::uint32_t claimed) {
    QByteArray body;
    AppendLe64(body, std::uint64_t(sliceSize));
    AppendLe32(body, claimed);
    for (const TMd5Digest& id : ids)
        AppendDigest(body, id);
    return body;
}
} // namespace

class TestRecovery : public QObject {
    Q_OBJECT
private slots:
    // Our files, read by par2: a fresh set verifies, and one piece deleted and another damaged
    // are rebuilt by par2 from our recovery files alone, byte for byte.
    void par2ReadsAndRepairsOurSet_data() {
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<int>("percent");
        QTest::newRow("even pieces") << QList<qint64>{200000, 200000, 200000, 200000} << 40;
        QTest::newRow("short last piece") << QList<qint64>{65536, 65536, 65536, 65536, 1001} << 30;
        QTest::newRow("tiny pieces") << QList<qint64>{10, 10, 10, 3} << 60;
    }
    void par2ReadsAndRepairsOurSet() {
        if (!HavePar2())
            QSKIP("par2 is not installed");
        QFETCH(QList<qint64>, sizes);
        QFETCH(int, percent);
        const QString folder = TestEnvironment().NewFolder();
        const QStringList names = WritePieces(folder, QStringLiteral("x"), sizes, 7);
        const auto original = Contents(folder, names);
        const TPar2Created created = Create(folder, names, percent);
        QVERIFY(created.recoverySlices > 0);
        // The created set stays within the slice limit, and its first path is the index file named
        // from request.baseName.
        QVERIFY(created.inputSlices <= MaxPar2Slices);
        QCOMPARE(created.paths.first(), folder + QStringLiteral("set.par2"));
        const TToolRun verify =
            Par2({QStringLiteral("verify"), QStringLiteral("set.par2")}, folder);
        QVERIFY2(verify.Succeeded(), qPrintable(verify.output + verify.errors));
        // Success is judged both by par2's exit and by its own message for an intact set.
        QVERIFY(verify.output.contains(QLatin1String("All files are correct")));

        // One piece is deleted and another has its middle byte flipped, so par2 must rebuild a
        // whole file and also repair a slice of a second one.
        QVERIFY(QFile::remove(folder + names[1]));
        Damage(folder + names[0], 1);
        // Only our recovery files beside the set: par2's own backups of damaged files aside.
        const TToolRun repair =
            Par2({QStringLiteral("repair"), QStringLiteral("set.par2")}, folder);
        QVERIFY2(repair.Succeeded(), qPrintable(repair.output + repair.errors));
        QCOMPARE(Contents(folder, names), original);
    }

    // par2's files, repaired by us: verification counts what is missing and damaged, and the
    // repair rebuilds both pieces, replacing the damaged one, and leaves no temporary file.
    void weRepairSetOfPar2_data() {
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<int>("damagedBytes");
        QTest::newRow("one byte") << QList<qint64>{300000, 300000, 300000, 123457} << 1;
        QTest::newRow("many slices") << QList<qint64>{300000, 300000, 300000, 300000} << 12;
    }
    void weRepairSetOfPar2() {
        if (!HavePar2())
            QSKIP("par2 is not installed");
        QFETCH(QList<qint64>, sizes);
        QFETCH(int, damagedBytes);
        const QString folder = TestEnvironment().NewFolder();
        const QStringList names = WritePieces(folder, QStringLiteral("x"), sizes, 11);
        const auto original = Contents(folder, names);
        // par2 is asked for 8192-byte slices with -s8192, 40 percent redundancy with -r40 and
        // quiet output with -q, with the pieces appended as its input files.
        const TToolRun create = Par2(QStringList{QStringLiteral("create"), QStringLiteral("-s8192"),
                                                 QStringLiteral("-r40"), QStringLiteral("-q"),
                                                 QStringLiteral("x.par2")} +
                                         names,
                                     folder);
        QVERIFY2(create.Succeeded(), qPrintable(create.output + create.errors));
        QVERIFY(QFile::remove(folder + names[2]));
        // The fourth piece is damaged, and Damage reports how many 8192-byte slices its flips hit:
        // 1 for the one-byte row and 12 for the twelve-byte row.
        const int damagedSlices = Damage(folder + names[3], damagedBytes, 8192);

        TPar2Verification verification;
        TFileError error;
        QCOMPARE(VerifyPar2(folder + QStringLiteral("x.par2"), verification, error),
                 TRecoveryStatus::Done);
        QCOMPARE(verification.Count(TPar2FileState::Missing), 1);
        QCOMPARE(verification.Count(TPar2FileState::Damaged), 1);
        QCOMPARE(verification.Count(TPar2FileState::Whole), 2);
        // The missing piece's slices and one per damaged stretch, no more.
        const qint64 pieceSlices = (sizes[2] + 8191) / 8192;
        QCOMPARE(verification.missingSlices, pieceSlices + damagedSlices);
        QVERIFY(verification.Repairable());

        QStringList rebuilt;
        // Repair works from the verification result alone and lists the two files it rebuilt.
        QCOMPARE(RepairPar2(verification, rebuilt, error), TRecoveryStatus::Done);
        QCOMPARE(rebuilt.size(), 2);
        QCOMPARE(Contents(folder, names), original);
        QVERIFY(QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
        // par2 must also accept our repaired files as correct.
        const TToolRun verify = Par2({QStringLiteral("verify"), QStringLiteral("x.par2")}, folder);
        QVERIFY2(verify.Succeeded(), qPrintable(verify.output + verify.errors));
    }

    // More missing than there are recovery slices: refused, naming the shortfall, and nothing
    // is written.
    void notEnoughRecoveryData() {
        const QString folder = TestEnvironment().NewFolder();
        const QStringList names =
            WritePieces(folder, QStringLiteral("y"), {40000, 40000, 40000, 40000}, 3);
        // Ten percent of 160000 bytes cannot cover two whole 40000-byte pieces, so verification
        // succeeds but marks the set as not repairable.
        const TPar2Created created = Create(folder, names, 10);
        QVERIFY(QFile::remove(folder + names[0]));
        QVERIFY(QFile::remove(folder + names[1]));
        TPar2Verification verification;
        TFileError error;
        QCOMPARE(VerifyPar2(created.paths.first(), verification, error), TRecoveryStatus::Done);
        QVERIFY(!verification.Repairable());
        // Listings taken before and after the refused repair show that nothing was created or
        // removed.
        const QStringList before = QDir(folder).entryList(QDir::Files);
        QStringList rebuilt;
        QCOMPARE(RepairPar2(verification, rebuilt, error), TRecoveryStatus::Failed);
        QVERIFY2(error.text.contains(QLatin1String("more needed")), qPrintable(error.text));
        QCOMPARE(QDir(folder).entryList(QDir::Files), before);
    }

    // Whatever the percent, a single lost piece is repairable when the recovery data is at
    // least as large as the piece, and a set never has more than 32768 slices.
    void sliceSizeRule_data() {
        QTest::addColumn<qint64>("pieceSize");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<qint64>("lastPiece");
        // Each row is a set of equal pieces with a different last one, ranging from a few bytes up
        // to 999 pieces of 734003200 bytes, where the slice limit forces large slices.
        QTest::newRow("two floppies") << qint64(1457664) << 2 << qint64(1000);
        QTest::newRow("ten of 100 MiB") << qint64(100 << 20) << 10 << qint64(100 << 20);
        QTest::newRow("999 CDs") << qint64(734003200) << 999 << qint64(5);
        QTest::newRow("999 small") << qint64(1000) << 999 << qint64(999);
        QTest::newRow("tiny") << qint64(3) << 4 << qint64(1);
    }
    void sliceSizeRule() {
        QFETCH(qint64, pieceSize);
        QFETCH(int, pieces);
        QFETCH(qint64, lastPiece);
        std::vector<qint64> lengths(size_t(pieces), pieceSize);
        lengths.back() = lastPiece;
        const qint64 slice = Par2SliceSizeFor(lengths);
        // The chosen slice size must be positive and a multiple of 4.
        QVERIFY(slice > 0 && slice % 4 == 0);
        qint64 slices = 0, total = 0;
        for (qint64 length : lengths) {
            // Slices are counted file by file, since each file's last slice may be partial;
            // dividing the total by the slice size could come out short.
            slices += Par2SlicesOf(length, slice);
            total += length;
        }
        QVERIFY(slices <= MaxPar2Slices);
        // Only percents whose share of the total reaches one full piece are checked. For two
        // floppies the total is 1458664, and percent * 1458664 must reach 100 * 1457664 =
        // 145766400, so only 100 qualifies. For those percents, the recovery count must cover the
        // slices of one full piece.
        for (int percent = 1; percent <= 100; ++percent)
            if (percent * total >= 100 * pieceSize)
                QVERIFY2(Par2RecoveryCountFor(slices, percent) >= Par2SlicesOf(pieceSize, slice),
                         qPrintable(QString::number(percent)));
    }

    // The strip engine gives the same sums however narrow its strips, and they are the sums a
    // plain word-by-word loop gives.
    void stripsGiveSameSums() {
        // The slice size of 4164 bytes is not a power of two, and the last input of 1000 bytes is
        // shorter than a slice.
        const qint64 slice = 4096 + 68;
        const int inputs = 7, outputs = 5;
        QList<QByteArray> data;
        for (int i = 0; i < inputs; ++i)
            data << RandomBytes(i == inputs - 1 ? 1000 : slice, quint32(100 + i));
        const QString path = TestEnvironment().NewFolder() + QStringLiteral("in");
        WriteTestFile(path, data.join());
        const TScopedFd fd(::open(path.toUtf8().constData(), O_RDONLY));
        auto coefficient = [](size_t i, size_t k) {
            return std::uint16_t(1 + i * 977 + k * 31337);
        };
        // The reference sums: for output k and 16-bit word w, the XOR over all inputs of the
        // coefficient times that input's word. Words are read little-endian, and any word past an
        // input's end counts as zero.
        std::vector<std::vector<std::uint16_t>> expected(outputs,
                                                         std::vector<std::uint16_t>(slice / 2));
        for (int k = 0; k < outputs; ++k)
            for (int i = 0; i < inputs; ++i)
                for (qint64 w = 0; w < slice / 2; ++w) {
                    const QByteArray& d = data[i];
                    // For the 1000-byte input, words 0 to 499 come from the data and the rest of
                    // the slice is zero.
                    const std::uint16_t word =
                        2 * w + 1 < d.size()
                            ? std::uint16_t(quint8(d[2 * w]) | quint8(d[2 * w + 1]) << 8)
                            : 0;
                    expected[k][w] ^= gf16::Multiply(coefficient(size_t(i), size_t(k)), word);
                }
        // The same job runs with a budget large enough for whole slices and with two small budgets
        // of outputs * 64 and outputs * 1024 bytes; all three must give the reference sums.
        for (qint64 budget : {qint64(1) << 30, qint64(outputs * 64), qint64(outputs * 1024)}) {
            TGfJob job;
            job.sliceSize = slice;
            job.outputs = outputs;
            job.outputBudget = budget;
            qint64 at = 0;
            for (const QByteArray& d : data) {
                // Each input is a stretch of the one file, given by descriptor, path, offset and
                // length, with offsets running on so the stretches are consecutive.
                job.inputs.push_back({fd.Get(), path, at, d.size()});
                at += d.size();
            }
            job.coefficients = [&](size_t i, std::uint16_t* column) {
                // Fills input i's column with one coefficient per output.
                for (size_t k = 0; k < outputs; ++k)
                    column[k] = coefficient(i, k);
            };
            QByteArray seen;
            job.seeInput = [&](size_t, const char* s, TFileError&) {
                // Each call adds a full slice, and the size check after the run allows exactly one
                // call per input, however narrow the strips.
                seen.append(s, slice);
                return true;
            };
            std::vector<QByteArray> got(outputs);
            job.takeOutput = [&](size_t k, qint64 offset, const char* d, size_t bytes,
                                 TFileError&) {
                // Output must arrive in order: a piece whose offset differs from the length
                // gathered so far is refused with false.
                if (offset != got[k].size())
                    return false;
                got[k].append(d, qsizetype(bytes));
                return true;
            };
            TFileError error;
            QCOMPARE(RunGfJob(job, error), TRecoveryStatus::Done);
            QCOMPARE(seen.size(), qsizetype(slice * inputs));
            for (int k = 0; k < outputs; ++k)
                QVERIFY2(got[k] == QByteArray(reinterpret_cast<const char*>(expected[k].data()),
                                              qsizetype(slice)),
                         qPrintable(QStringLiteral("budget %1 output %2").arg(budget).arg(k)));
        }
    }

    void matrixInverse() {
        // Each matrix, filled with random entries from a fixed seed, is inverted and then
        // multiplied back by the original. With XOR as addition, every product entry must be 1 on
        // the diagonal and 0 elsewhere.
        for (size_t m : {size_t(1), size_t(5), size_t(300)}) {
            QRandomGenerator random(static_cast<quint32>(m));
            std::vector<std::uint16_t> a(m * m);
            for (auto& x : a)
                x = std::uint16_t(random.bounded(65536));
            std::vector<std::uint16_t> inverse = a;
            QVERIFY(InvertGf16Matrix(inverse, m));
            for (size_t i = 0; i < m; ++i)
                for (size_t j = 0; j < m; ++j) {
                    std::uint16_t sum = 0;
                    for (size_t l = 0; l < m; ++l)
                        sum ^= gf16::Multiply(a[i * m + l], inverse[l * m + j]);
                    QCOMPARE(sum, std::uint16_t(i == j ? 1 : 0));
                }
        }
        // Two equal rows make this 2x2 matrix singular, so inversion must report failure.
        std::vector<std::uint16_t> singular = {1, 2, 1, 2};
        QVERIFY(!InvertGf16Matrix(singular, 2));
    }

    // Packets that a reader must not trust: each is skipped with a note, or the set is refused
    // with a reason, and nothing else is believed.
    void hostilePackets_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("expected"); // in the problem or a note

        // Builds one well-formed set: a single 8-byte file forming one 8-byte slice. FinishPar2Set
        // returns the main packet body, and good holds the critical packets that the hostile rows
        // start from.
        TPar2File file;
        file.name = QStringLiteral("x.001");
        file.length = 8;
        file.md5 = TMd5::Of("12345678", 8);
        file.md5First = file.md5;
        file.id = Par2FileId(file.md5First, 8, "x.001");
        file.slices = {{TMd5::Of("12345678", 8), 0}};
        TPar2Set set;
        set.sliceSize = 8;
        set.files = {file};
        const QByteArray mainBody = FinishPar2Set(set);
        const QByteArray good = Par2CriticalPackets(set, mainBody);

        QByteArray badMd5 = good;
        // Byte 40 lies in the first packet's recovery set id, which its MD5 covers, so one flipped
        // bit makes the stored MD5 wrong.
        badMd5[40] = char(badMd5[40] ^ 1);
        QTest::newRow("bad MD5") << badMd5 << QStringLiteral("MD5 differs");
        // Dropping the last 10 bytes leaves the last packet's length field reaching past the end
        // of the file.
        QTest::newRow("truncated")
            << good.left(good.size() - 10) << QStringLiteral("impossible length");
        QByteArray absurd = Packet(set.id, Par2MainType, MainBody(8, {file.id}, 4000000));
        QTest::newRow("absurd file count") << absurd << QStringLiteral("impossible 4000000 files");
        auto withMain = [&](qint64 sliceSize) {
            TPar2Set other = set;
            const QByteArray body = MainBody(sliceSize, {file.id}, 1);
            // The set id is recomputed as the MD5 of the new body, so the slice size is the only
            // thing out of bounds.
            other.id = TMd5::Of(body.constData(), size_t(body.size()));
            other.sliceSize = sliceSize;
            return Par2CriticalPackets(other, body);
        };
        QTest::newRow("slice size 6")
            << withMain(6) << QStringLiteral("not a positive multiple of 4");
        QTest::newRow("slice size 2^40")
            << withMain(qint64(1) << 40) << QStringLiteral("larger than");
        auto named = [&](const QByteArray& name) {
            TPar2Set other = set;
            other.files[0].name = QString::fromUtf8(name);
            // A file id depends on the name, so it is recomputed for each hostile name to keep the
            // packets otherwise consistent.
            other.files[0].id = Par2FileId(file.md5First, 8, name);
            const QByteArray body = FinishPar2Set(other);
            return Par2CriticalPackets(other, body);
        };
        QTest::newRow("parent") << named("../x.001") << QStringLiteral("leaves the set's folder");
        QTest::newRow("inner parent")
            << named("a/../../x") << QStringLiteral("leaves the set's folder");
        QTest::newRow("absolute") << named("/etc/x.001") << QStringLiteral("absolute path");
        QTest::newRow("drive") << named("C:\\x.001") << QStringLiteral("absolute path");
        // A recovery slice of another set: its main packet comes second and is not the set's.
        QByteArray slice = good;
        TMd5Digest otherId = set.id;
        otherId[0] ^= 1;
        // A recovery packet body: a 32-bit exponent of 0 and one 8-byte slice, sent under the set
        // id with one bit flipped.
        QByteArray recovery;
        AppendLe32(recovery, 0);
        recovery.append(QByteArray(8, 'r'));
        slice += Packet(otherId, Par2RecoveryType, recovery);
        QTest::newRow("other set") << slice << QStringLiteral("of another recovery set");
        QByteArray garbage = RandomBytes(5000, 5);
        // Random bytes with the packet magic planted at offset 100, so a packet start is found but
        // no packet behind it holds up.
        garbage.replace(100, 8, QByteArray(Par2Magic, 8));
        QTest::newRow("garbage") << garbage << QStringLiteral("no intact main packet");
    }
    void hostilePackets() {
        QFETCH(QByteArray, file);
        QFETCH(QString, expected);
        const QString path = TestEnvironment().NewFolder() + QStringLiteral("h.par2");
        WriteTestFile(path, file);
        TPar2Scan scan;
        TFileError error;
        // Scanning succeeds for every row; the trouble must show up in BuildPar2Set's problem text
        // or in the scan's notes.
        QVERIFY(ScanPar2File(path, scan, error));
        TPar2Set set;
        std::vector<TPar2RecoverySlice> slices;
        QString problem;
        const bool built = BuildPar2Set(scan, set, slices, problem);
        const QString said = problem + QLatin1Char('\n') + scan.notes.join(QLatin1Char('\n'));
        QVERIFY2(said.contains(expected), qPrintable(said));
        // When a set is still built, none of its recovery slices may be accepted, and each file
        // name it keeps must pass Par2NameProblem.
        if (built) {
            QVERIFY(slices.empty());
            for (const TPar2File& f : set.files)
                QVERIFY(Par2NameProblem(f.name.toUtf8()).isEmpty());
        }
    }
};

TESSALOOM_TEST_MAIN(TestRecovery, QCoreApplication)
#include "tst_recovery.moc"
