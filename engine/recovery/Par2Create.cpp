/*
 * Builds a recovery set for a list of files and writes an index file plus volumes of recovery
 * slices, all under temporary names. Each file is opened and named by a digest of its first bytes,
 * its length and its name. A slice size is then fixed, and the file order is settled. A single
 * RunGfJob pass then does two things: seeInput gathers the file and slice checksums, and
 * takeOutput writes each recovery slice stretch into its packet while its MD5 runs along. Headers,
 * the critical packets and the index follow, then every temporary is renamed at once; any failure
 * or cancel unlinks the temporaries.
 */
#include "engine/recovery/Par2Create.h"

#include "base/files/FileError.h"
#include "engine/checksum/Crc32.h"
#include "engine/recovery/Gf16.h"
#include "engine/recovery/Par2Packets.h"
#include "engine/recovery/Par2Set.h"
#include "engine/recovery/RecoveryIo.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {
// Rounds up to a multiple of 4, never below 4: 5 gives 8, 0 gives 4.
qint64 RoundUp4(qint64 n) {
    return std::max<qint64>(4, (n + 3) / 4 * 4);
}

// One recovery file being written: its temporary and final names and the slices it holds.
struct TVolume {
    // `path` is the temporary name; it is emptied after the rename, and DiscardVolumes then leaves
    // the entry alone.
    QString path, finalPath;
    TScopedFd fd;
    // The volume holds exponents firstExponent to firstExponent + count - 1; the index file has
    // count 0.
    qint64 firstExponent = 0, count = 0;
};

// Decimal digits of n, e.g. 37 gives 2; used for the zero-padded width of volume names.
int Digits(qint64 n) {
    return int(QString::number(n).size());
}

// Used on every failure after temporaries exist. Closing the descriptor before unlinking releases
// it; entries not yet created or already renamed have an empty path and are skipped.
void DiscardVolumes(std::vector<TVolume>& volumes) {
    for (TVolume& v : volumes)
        if (!v.path.isEmpty()) {
            v.fd.Reset();
            ::unlink(v.path.toUtf8().constData());
        }
}
} // namespace

// Takes the larger of a hundredth of the largest file and the total spread over the slices left
// once each file is allowed one partial slice. For example, a single 1,000,000-byte file gives
// RoundUp4(10000) = 10000 from the first term.
qint64 Par2SliceSizeFor(const std::vector<qint64>& lengths) {
    qint64 total = 0, largest = 0;
    for (qint64 length : lengths) {
        total += length;
        largest = std::max(largest, length);
    }
    const qint64 room = MaxPar2Slices - qint64(lengths.size());
    // max(room, 1) keeps the divisor positive when there are as many files as MaxPar2Slices.
    const qint64 forCount = RoundUp4((total + room - 1) / std::max<qint64>(room, 1));
    return std::max(RoundUp4((largest + 99) / 100), forCount);
}

// 250 slices at 10 percent give (2500 + 99) / 100 = 25; 5 slices give 1; percent is clamped to
// 1..100, so 0 acts as 1.
qint64 Par2RecoveryCountFor(qint64 inputSlices, int percent) {
    if (inputSlices <= 0)
        return 0;
    return std::max<qint64>(1, (inputSlices * std::clamp(percent, 1, 100) + 99) / 100);
}

TRecoveryStatus CreatePar2(const TPar2CreateRequest& request, TPar2Created& created,
                           TFileError& error) {
    // Reset first, so a failed call reports no paths.
    created = TPar2Created();
    const qsizetype fileCount = request.names.size();
    if (fileCount == 0 || fileCount > MaxPar2Files) {
        error = TFileError::Problem(
            QStringLiteral("A recovery set holds 1 to %1 files.").arg(MaxPar2Files));
        return TRecoveryStatus::Failed;
    }
    // Open every file and name it by its first 16 KiB, length and name, which orders the set.
    std::vector<TScopedFd> fds(static_cast<size_t>(fileCount));
    std::vector<qint64> lengths(static_cast<size_t>(fileCount));
    TPar2Set set;
    std::vector<char> head(Par2First16k);
    for (qsizetype i = 0; i < fileCount; ++i) {
        const QString path = request.folder + request.names[i];
        if (!OpenForReading(path, fds[size_t(i)], lengths[size_t(i)], error))
            return TRecoveryStatus::Failed;
        size_t got = 0;
        if (!ReadAt(fds[size_t(i)].Get(), 0, head.data(), head.size(), got, path, error))
            return TRecoveryStatus::Failed;
        TPar2File file;
        file.name = request.names[i];
        file.length = lengths[size_t(i)];
        // At most the length measured at open is hashed, and a file shorter than the head is
        // hashed whole.
        file.md5First = TMd5::Of(head.data(), size_t(std::min<qint64>(qint64(got), file.length)));
        file.id = Par2FileId(file.md5First, file.length, file.name.toUtf8());
        // firstSlice is borrowed to remember the open descriptor until fdOf is built below.
        file.firstSlice = i; // which open file it is, until the set is ordered
        set.files.push_back(std::move(file));
    }
    // A requested size is rounded up to a multiple of 4, e.g. 1001 becomes 1004.
    set.sliceSize = request.sliceSize > 0 ? RoundUp4(request.sliceSize) : Par2SliceSizeFor(lengths);
    std::vector<int> fdOf; // file in set order -> index into fds
    for (TPar2File& file : set.files) {
        fdOf.push_back(int(file.firstSlice));
        file.slices.resize(size_t(Par2SlicesOf(file.length, set.sliceSize)));
    }
    {
        // FinishPar2Set reorders the files; carry the open descriptor along.
        std::vector<std::pair<TMd5Digest, int>> order;
        for (size_t i = 0; i < set.files.size(); ++i)
            order.emplace_back(set.files[i].id, fdOf[i]);
        // The pairs are sorted by id, so fdOf[i] becomes the descriptor of the i-th file in id
        // order. The code relies on this matching the order FinishPar2Set leaves set.files in.
        std::sort(order.begin(), order.end());
        for (size_t i = 0; i < order.size(); ++i)
            fdOf[i] = order[i].second;
    }
    const QByteArray mainBody = FinishPar2Set(set);
    // A small requested slice size can push the count past the limit, which is only known once the
    // set is finished.
    if (set.sliceCount > MaxPar2Slices) {
        error = TFileError::Problem(QStringLiteral("More than %1 slices.").arg(MaxPar2Slices));
        return TRecoveryStatus::Failed;
    }
    // An explicit count is capped at MaxPar2RecoverySlices; a negative one means the count comes
    // from percent.
    const qint64 recovery = request.recoverySlices >= 0
                                ? std::min(request.recoverySlices, MaxPar2RecoverySlices)
                                : Par2RecoveryCountFor(set.sliceCount, request.percent);

    // The volumes: 1, 2, 4, ... slices, the last taking the rest.
    std::vector<TVolume> volumes;
    // 10 recovery slices give volumes 0+1, 1+2, 3+4 and 7+3.
    for (qint64 first = 0, count = 1; first < recovery; first += count, count *= 2) {
        TVolume v;
        v.firstExponent = first;
        v.count = std::min(count, recovery - first);
        volumes.push_back(std::move(v));
    }
    // All names share one width. 100 slices end with volume 63+37, so the width is 2 and names run
    // vol00+01 to vol63+37.
    int width = 1;
    for (const TVolume& v : volumes)
        width = std::max({width, Digits(v.firstExponent), Digits(v.count)});
    const QString base = request.folder + request.baseName;
    for (TVolume& v : volumes) {
        v.finalPath = base + QStringLiteral(".vol%1+%2.par2")
                                 .arg(v.firstExponent, width, 10, QLatin1Char('0'))
                                 .arg(v.count, width, 10, QLatin1Char('0'));
        // Every temporary sits in the target folder, so the final rename stays within it.
        if (!CreateTemporaryIn(request.folder, v.fd, v.path, error)) {
            DiscardVolumes(volumes);
            return TRecoveryStatus::Failed;
        }
    }
    // Where recovery slice k lies: its volume and the offset of its packet there.
    const qint64 packetBytes = Par2RecoveryPrefixBytes + set.sliceSize;
    // A linear search over the few volumes; k is always below `recovery` here, so the fallback to
    // the last volume is not reached.
    auto volumeOf = [&](qint64 k) -> TVolume& {
        for (TVolume& v : volumes)
            if (k < v.firstExponent + v.count)
                return v;
        return volumes.back();
    };
    // In volume 3+4, slice 5 lies at 2 * packetBytes.
    auto packetOffset = [&](qint64 k) { return (k - volumeOf(k).firstExponent) * packetBytes; };

    // One pass: the files' checksums as the slices go by, the recovery slices summed up.
    const std::vector<std::uint16_t> constants = Par2SliceConstants(set.sliceCount);
    std::vector<TMd5> fileMd5(set.files.size());
    // Each packet's MD5 is started with set id, type and exponent, so slice bytes can be added as
    // RunGfJob hands them out.
    std::vector<TMd5> packetMd5(static_cast<size_t>(recovery));
    for (qint64 k = 0; k < recovery; ++k)
        Par2RecoveryHashStart(packetMd5[size_t(k)], set.id, std::uint32_t(k));
    std::vector<std::pair<size_t, size_t>> sliceOf; // input -> file, slice in file
    TGfJob job;
    job.sliceSize = set.sliceSize;
    job.outputs = size_t(recovery);
    // Inputs run in set order and slice order, so input i is the i-th slice of the set and indexes
    // `constants`.
    for (size_t f = 0; f < set.files.size(); ++f) {
        const TPar2File& file = set.files[f];
        for (size_t s = 0; s < file.slices.size(); ++s) {
            const qint64 at = qint64(s) * set.sliceSize;
            // A file's last slice may be short; RunGfJob pads it with zeros to the slice size.
            job.inputs.push_back({fds[size_t(fdOf[f])].Get(), request.folder + file.name, at,
                                  std::min(set.sliceSize, file.length - at)});
            sliceOf.emplace_back(f, s);
        }
    }
    // The file MD5 takes only the real bytes, while the slice MD5 and CRC cover the zero-padded
    // slice. Inputs arrive in order, so each file's MD5 sees its bytes in sequence.
    job.seeInput = [&](size_t input, const char* slice, TFileError&) {
        const auto [f, s] = sliceOf[input];
        TPar2File& file = set.files[f];
        const qint64 bytes = job.inputs[input].bytes;
        fileMd5[f].Update(slice, size_t(bytes));
        file.slices[s].md5 = TMd5::Of(slice, size_t(set.sliceSize));
        file.slices[s].crc = Crc32Final(Crc32Update(slice, size_t(set.sliceSize), Crc32Preset));
        return true;
    };
    job.coefficients = [&](size_t input, std::uint16_t* column) {
        // c^0, c^1, c^2, ...: the recovery slice with exponent k weighs this slice by c^k.
        std::uint16_t power = 1;
        for (qint64 k = 0; k < recovery; ++k) {
            column[k] = power;
            power = gf16::Multiply(power, constants[input]);
        }
    };
    // Stretches arrive in offset order, so the packet MD5 sees the slice in sequence; each lands
    // after the prefix, which stays empty until its digest is known.
    job.takeOutput = [&](size_t k, qint64 offset, const char* data, size_t bytes,
                         TFileError& failure) {
        TVolume& v = volumeOf(qint64(k));
        packetMd5[k].Update(data, bytes);
        return WriteAt(v.fd.Get(), packetOffset(qint64(k)) + Par2RecoveryPrefixBytes + offset, data,
                       bytes, v.path, failure);
    };
    job.progress = request.progress;
    // On cancel or failure the temporaries are removed and the status is passed on.
    const TRecoveryStatus status = RunGfJob(job, error);
    if (status != TRecoveryStatus::Done) {
        DiscardVolumes(volumes);
        return status;
    }
    // Whole-file MD5s exist only now, so the critical packets are built after the job.
    for (size_t f = 0; f < set.files.size(); ++f)
        set.files[f].md5 = fileMd5[f].Final();

    const QByteArray critical =
        Par2CriticalPackets(set, mainBody) +
        Par2Packet(set.id, Par2CreatorType, Par2CreatorBody("Created by Tessaloom"));
    for (qint64 k = 0; k < recovery; ++k) {
        TVolume& v = volumeOf(k);
        // The 64-byte header plus the 4-byte exponent fill exactly the prefix gap left before the
        // slice.
        QByteArray prefix = Par2RecoveryHeader(set.id, set.sliceSize, packetMd5[size_t(k)].Final());
        AppendLe32(prefix, std::uint32_t(k));
        if (!WriteAt(v.fd.Get(), packetOffset(k), prefix.constData(), size_t(prefix.size()), v.path,
                     error)) {
            DiscardVolumes(volumes);
            return TRecoveryStatus::Failed;
        }
    }
    // The index holds no slices (count 0), so its critical packets start at offset 0.
    TVolume index;
    index.finalPath = base + QStringLiteral(".par2");
    if (!CreateTemporaryIn(request.folder, index.fd, index.path, error)) {
        DiscardVolumes(volumes);
        return TRecoveryStatus::Failed;
    }
    // Put first so that created.paths lists BASE.par2 before the volumes.
    volumes.insert(volumes.begin(), std::move(index));
    for (TVolume& v : volumes) {
        // Every file ends with the full critical packets, after its own recovery packets, so any
        // one file describes the set.
        if (!WriteAt(v.fd.Get(), v.count * packetBytes, critical.constData(),
                     size_t(critical.size()), v.path, error) ||
            !v.fd.Close(error)) {
            DiscardVolumes(volumes);
            return TRecoveryStatus::Failed;
        }
    }
    // Renames start only when every file is written and closed; a failure partway unlinks the
    // temporaries not yet renamed.
    for (TVolume& v : volumes) {
        if (::rename(v.path.toUtf8().constData(), v.finalPath.toUtf8().constData()) != 0) {
            error = TFileError::OnFile(QStringLiteral("Cannot rename to"), v.finalPath, errno);
            DiscardVolumes(volumes);
            return TRecoveryStatus::Failed;
        }
        // Emptied so DiscardVolumes skips a file already under its final name.
        v.path.clear();
        created.paths << v.finalPath;
    }
    created.sliceSize = set.sliceSize;
    created.inputSlices = set.sliceCount;
    created.recoverySlices = recovery;
    return TRecoveryStatus::Done;
}
