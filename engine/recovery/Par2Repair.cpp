/*
 * Rebuilds the files of a verified PAR2 set that are not whole by solving a linear system over
 * GF(2^16). RepairPar2 takes one recovery slice per missing slice, builds the matrix of slice
 * constants raised to those slices' exponents and inverts it with InvertGf16Matrix. From the
 * inverse it derives a column of weights for every input, so one RunGfJob call turns the intact
 * and recovery slices into all missing slices together. Intact slices of the files being rebuilt
 * are copied into temporaries as they are read, and rebuilt slices as they are produced.
 * Temporaries are renamed only after every slice and whole-file check passes; on a failure Discard
 * deletes them.
 */
#include "engine/recovery/Par2Repair.h"

#include "base/files/FileError.h"
#include "base/files/FilePaths.h"
#include "engine/checksum/Crc32.h"
#include "engine/recovery/Gf16.h"
#include "engine/recovery/Par2Verify.h"
#include "engine/recovery/RecoveryIo.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <thread>
#include <unistd.h>

bool InvertGf16Matrix(std::vector<std::uint16_t>& a, size_t m) {
    // Gauss-Jordan in place: each pivot row is scaled to 1 and cleared from every other row;
    // the row swaps made to find pivots are undone on the columns at the end.
    std::vector<std::pair<size_t, size_t>> swaps;
    auto row = [&](size_t r) { return a.data() + r * m; };
    for (size_t c = 0; c < m; ++c) {
        size_t p = c;
        while (p < m && row(p)[c] == 0)
            ++p;
        if (p == m)
            return false;
        if (p != c) {
            std::swap_ranges(row(p), row(p) + m, row(c));
            swaps.emplace_back(p, c);
        }
        const std::uint16_t inverse = gf16::Inverse(row(c)[c]);
        // Writing 1 over the pivot before scaling leaves the pivot's inverse in that place: the
        // identity's column c is kept in the same storage, so no second matrix is needed. For m =
        // 1 and a = [x], the row becomes [x^-1].
        row(c)[c] = 1;
        for (size_t l = 0; l < m; ++l)
            row(c)[l] = gf16::Multiply(row(c)[l], inverse);
        auto clear = [&](size_t from, size_t step) {
            for (size_t r = from; r < m; r += step) {
                const std::uint16_t factor = row(r)[c];
                if (r == c || factor == 0)
                    continue;
                // This entry is zeroed before the pivot row is added, so it ends up as factor
                // times the pivot's inverse, which is the identity column's share. m * 2 is the
                // row's size in bytes, and addition is XOR, so adding the multiple also subtracts
                // it.
                row(r)[c] = 0;
                gf16::MultiplyAdd(factor, row(c), row(r), m * 2);
            }
        };
        // From 256 rows on, a thread is started for each column. It clears the odd rows and this
        // thread clears the even ones, while the pivot row is only read.
        if (m < 256) {
            clear(0, 1);
        } else { // the rows are independent: both cores take half of them
            std::thread other(clear, 1, 2);
            clear(0, 2);
            other.join();
        }
    }
    // The swaps turned A into P A, whose inverse is A^-1 P^-1; undoing them on the columns, latest
    // first, gives A^-1.
    for (auto it = swaps.rbegin(); it != swaps.rend(); ++it)
        for (size_t r = 0; r < m; ++r)
            std::swap(row(r)[it->first], row(r)[it->second]);
    return true;
}

namespace {
// A file being rebuilt under a temporary name.
struct TTarget {
    QString path, finalPath;
    TScopedFd fd;
};

// Deletes the temporaries still listed, closing each one first. An empty path marks one that was
// never created or is already under its final name, and that one is left alone.
void Discard(std::map<size_t, TTarget>& targets) {
    for (auto& [f, t] : targets)
        if (!t.path.isEmpty()) {
            t.fd.Reset();
            ::unlink(t.path.toUtf8().constData());
        }
}

bool WholeFileMd5(int fd, const QString& path, qint64 length, TMd5Digest& digest,
                  TFileError& error) {
    std::vector<char> buffer(4 << 20);
    TMd5 md5;
    for (qint64 at = 0; at < length;) {
        size_t got = 0;
        if (!ReadAt(fd, at, buffer.data(), size_t(std::min<qint64>(length - at, 4 << 20)), got,
                    path, error))
            return false;
        if (got == 0)
            break;
        md5.Update(buffer.data(), got);
        at += qint64(got);
    }
    digest = md5.Final();
    return true;
}
} // namespace

TRecoveryStatus RepairPar2(const TPar2Verification& v, QStringList& rebuilt, TFileError& error,
                           const TRecoveryProgress& progress) {
    rebuilt.clear();
    const TPar2Set& set = v.set;
    const qint64 S = set.sliceSize;
    const qint64 m = v.missingSlices;
    if (m > qint64(v.recovery.size())) {
        error = TFileError::Problem(
            QStringLiteral("Cannot repair: %1 slices are missing and only %2 recovery slices "
                           "are there (%3 more needed).")
                .arg(m)
                .arg(v.recovery.size())
                .arg(m - qint64(v.recovery.size())));
        return TRecoveryStatus::Failed;
    }
    if (m > MaxRepairSlices) {
        error = TFileError::Problem(
            QStringLiteral("Cannot repair %1 missing slices at once; at most %2.")
                .arg(m)
                .arg(MaxRepairSlices));
        return TRecoveryStatus::Failed;
    }
    std::map<size_t, TTarget> targets; // by file in set order
    // Every file not found whole is a target, even when no slice is missing. A file with bytes
    // appended keeps all its slices good, so m is 0 and it is rebuilt by copying its slices and
    // cutting it to its length.
    for (size_t f = 0; f < set.files.size(); ++f)
        if (v.files[f].state != TPar2FileState::Whole)
            targets[f].finalPath = v.folder + set.files[f].name;
    if (targets.empty())
        return TRecoveryStatus::Done;

    // The missing slices, their constants, and the recovery slices that stand in for them.
    const std::vector<std::uint16_t> constants = Par2SliceConstants(set.sliceCount);
    std::vector<qint64> missing;
    for (qint64 i = 0; i < set.sliceCount; ++i)
        if (!v.sliceGood[size_t(i)])
            missing.push_back(i);
    std::vector<TPar2RecoverySlice> used(v.recovery.begin(), v.recovery.begin() + m);
    const size_t mm = size_t(m);
    // A[r][j] = c_j ^ e_r; its inverse turns the recovery slices, less what the intact
    // slices contribute, into the missing ones.
    std::vector<std::uint16_t> inverse(mm * mm);
    // Recovery slice r is the sum over every slice i of c_i^e_r times slice i. Moving the intact
    // slices' terms to the other side leaves A times the missing slices.
    for (size_t r = 0; r < mm; ++r)
        for (size_t j = 0; j < mm; ++j)
            inverse[r * mm + j] =
                gf16::Power(constants[size_t(missing[j])], std::uint16_t(used[r].exponent));
    if (!InvertGf16Matrix(inverse, mm)) {
        error = TFileError::Problem(
            QStringLiteral("Cannot repair: these recovery slices do not determine the missing "
                           "ones; other recovery volumes may."));
        return TRecoveryStatus::Failed;
    }
    // Column r of the inverse as a row, for combining columns with the kernels.
    std::vector<std::uint16_t> inverseT(mm * mm);
    for (size_t j = 0; j < mm; ++j)
        for (size_t r = 0; r < mm; ++r)
            inverseT[r * mm + j] = inverse[j * mm + r];

    // The inputs: every intact slice (only those of the files to rebuild when nothing is
    // missing), then the recovery slices.
    std::vector<TScopedFd> fds(set.files.size());
    TGfJob job;
    job.sliceSize = S;
    job.outputs = mm;
    std::vector<std::pair<size_t, qint64>> inputSlice; // file, slice in file; recovery: file = -1
    for (size_t f = 0; f < set.files.size(); ++f) {
        const TPar2File& file = set.files[f];
        if ((m == 0 && !targets.count(f)) || v.files[f].goodSlices == 0)
            continue;
        const QString path = v.folder + file.name;
        qint64 size = 0;
        if (!OpenForReading(path, fds[f], size, error))
            return TRecoveryStatus::Failed;
        for (qint64 s = 0; s < qint64(file.slices.size()); ++s)
            if (v.sliceGood[size_t(file.firstSlice + s)]) {
                // A file's last slice is read only to the file's end: for a 10 000-byte file and S
                // = 4 096, slice 2 starts at 8 192 and is 1 808 bytes long.
                job.inputs.push_back({fds[f].Get(), path, s * S, std::min(S, file.length - s * S)});
                inputSlice.emplace_back(f, s);
            }
    }
    std::map<QString, TScopedFd> recoveryFds;
    for (const TPar2RecoverySlice& slice : used) {
        TScopedFd& fd = recoveryFds[slice.path];
        qint64 size = 0;
        if (!fd.IsValid() && !OpenForReading(slice.path, fd, size, error))
            return TRecoveryStatus::Failed;
        job.inputs.push_back({fd.Get(), slice.path, slice.offset, S});
        inputSlice.emplace_back(size_t(-1), 0);
    }
    // Temporaries are created only after every input has opened, so an earlier failure leaves no
    // temporary behind; Discard removes the ones already made when a later one fails.
    for (auto& [f, t] : targets)
        if (!CreateTemporaryIn(FolderOf(t.finalPath), t.fd, t.path, error)) {
            Discard(targets);
            return TRecoveryStatus::Failed;
        }

    const size_t known = job.inputs.size() - mm;
    // Inputs are the intact slices first, then the mm recovery slices. For intact slice i, the
    // weight toward output j is the sum over r of inverse[j][r] times c_i^e_r, gathered by adding
    // c_i^e_r times row r of inverseT. Over GF(2^16), moving a term across the equation keeps its
    // sign.
    job.coefficients = [&](size_t input, std::uint16_t* column) {
        if (input >= known) { // recovery slice r weighs in with column r of the inverse
            std::copy_n(inverseT.data() + (input - known) * mm, mm, column);
            return;
        }
        std::fill_n(column, mm, 0);
        const std::uint16_t c = constants[size_t(set.files[inputSlice[input].first].firstSlice +
                                                 inputSlice[input].second)];
        for (size_t r = 0; r < mm; ++r)
            gf16::MultiplyAdd(gf16::Power(c, std::uint16_t(used[r].exponent)),
                              inverseT.data() + r * mm, column, mm * 2);
    };
    auto writeInto = [&](size_t f, qint64 at, const char* data, qint64 bytes, TFileError& e) {
        // Drops what lies past the file's end, which is the zero padding of its last slice. With
        // length 10 000 and S = 4 096, 4 096 bytes at 8 192 keep 1 808; a write at or past the end
        // keeps none and succeeds.
        const qint64 keep = std::min(bytes, set.files[f].length - at);
        TTarget& t = targets[f];
        return keep <= 0 || WriteAt(t.fd.Get(), at, data, size_t(keep), t.path, e);
    };
    job.seeInput = [&](size_t input, const char* slice, TFileError& e) {
        const auto [f, s] = inputSlice[input];
        if (input >= known || !targets.count(f))
            return true;
        return writeInto(f, s * S, slice, S, e);
    };
    std::vector<TMd5> md5(mm);
    // Each rebuilt slice is hashed over every byte the job produces for it, padding included, as
    // the slice checksums are of padded slices; only writeInto trims the padding.
    std::vector<std::uint32_t> crc(mm, Crc32Preset);
    std::vector<std::pair<size_t, qint64>> missingAt; // file, slice in file
    for (qint64 i : missing) {
        size_t f = 0;
        // The file holding slice i is the last one whose first slice is at or before i: with first
        // slices 0, 3 and 7, slice 5 is slice 2 of file 1.
        while (f + 1 < set.files.size() && set.files[f + 1].firstSlice <= i)
            ++f;
        missingAt.emplace_back(f, i - set.files[f].firstSlice);
    }
    job.takeOutput = [&](size_t j, qint64 offset, const char* data, size_t bytes, TFileError& e) {
        md5[j].Update(data, bytes);
        crc[j] = Crc32Update(data, bytes, crc[j]);
        const auto [f, s] = missingAt[j];
        return writeInto(f, s * S + offset, data, qint64(bytes), e);
    };
    job.progress = progress;
    if (const TRecoveryStatus status = RunGfJob(job, error); status != TRecoveryStatus::Done) {
        Discard(targets);
        return status;
    }
    for (size_t j = 0; j < mm; ++j) {
        const auto [f, s] = missingAt[j];
        const TPar2SliceCheck& expected = set.files[f].slices[size_t(s)];
        if (md5[j].Final() != expected.md5 || Crc32Final(crc[j]) != expected.crc) {
            error = TFileError::Problem(
                QStringLiteral("Repair failed: rebuilt slice %1 of %2 does not match its "
                               "checksums; a recovery slice may be damaged.")
                    .arg(s + 1)
                    .arg(set.files[f].name));
            Discard(targets);
            return TRecoveryStatus::Failed;
        }
    }
    for (auto& [f, t] : targets) {
        const TPar2File& file = set.files[f];
        TMd5Digest digest;
        if (::ftruncate(t.fd.Get(), off_t(file.length)) != 0) {
            error = TFileError::OnFile(QStringLiteral("Cannot write file"), t.path, errno);
            Discard(targets);
            return TRecoveryStatus::Failed;
        }
        if (!WholeFileMd5(t.fd.Get(), t.path, file.length, digest, error) || !t.fd.Close(error)) {
            Discard(targets);
            return TRecoveryStatus::Failed;
        }
        if (digest != file.md5) {
            error = TFileError::Problem(
                QStringLiteral("Repair failed: the rebuilt %1 does not match its MD5.")
                    .arg(file.name));
            Discard(targets);
            return TRecoveryStatus::Failed;
        }
    }
    // Renaming starts only after every target has passed all checks. Clearing a renamed target's
    // path keeps the Discard of a later failure from deleting it.
    for (auto& [f, t] : targets) {
        if (::rename(t.path.toUtf8().constData(), t.finalPath.toUtf8().constData()) != 0) {
            error = TFileError::OnFile(QStringLiteral("Cannot rename to"), t.finalPath, errno);
            Discard(targets);
            return TRecoveryStatus::Failed;
        }
        t.path.clear();
        rebuilt << set.files[f].name;
    }
    return TRecoveryStatus::Done;
}
