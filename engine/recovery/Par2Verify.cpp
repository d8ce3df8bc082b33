/*
 * Checks the files a PAR2 set protects against the checksums its recovery files record. VerifyPar2
 * gathers the set's recovery files by name with Par2FilesOf, scans them and builds the set. Two
 * threads then take files by index and run CheckFile, each writing only that file's entry and its
 * range of sliceGood, while the calling thread reports progress and may cancel. The resulting
 * verification, with its file states and intact slices, is what RepairPar2 reads.
 */
#include "engine/recovery/Par2Verify.h"

#include "base/files/FileError.h"
#include "base/files/FilePaths.h"
#include "engine/checksum/Crc32.h"
#include "engine/recovery/RecoveryIo.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

int TPar2Verification::Count(TPar2FileState state) const {
    return int(std::count_if(files.begin(), files.end(),
                             [&](const TPar2FileCheck& f) { return f.state == state; }));
}

namespace {
// Matches ".vol03+04" or ".vol03-04" at the end of a name, in any case.
const QRegularExpression& VolumeSuffix() {
    static const QRegularExpression suffix(QStringLiteral("\\.vol\\d+[+-]\\d+$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return suffix;
}

// The set's name: "x" for x.par2 and x.vol03+04.par2.
QString Par2BaseName(const QString& par2Path) {
    // For "x.vol03+04.par2" the chop leaves "x.vol03+04", and removing the suffix leaves "x".
    QString name = FileNameOf(par2Path);
    if (name.endsWith(QLatin1String(".par2"), Qt::CaseInsensitive))
        name.chop(5);
    return name.remove(VolumeSuffix());
}

constexpr qint64 ReadChunk = 4 * 1024 * 1024;

// Feeds `bytes` bytes at `offset` of the file into `feed`, in chunks; false with the reason
// when the file cannot be read or ends early.
template <typename TFeed>
bool ReadRange(int fd, const QString& path, qint64 offset, qint64 bytes, std::vector<char>& buffer,
               QString& failure, TFeed feed) {
    while (bytes > 0) {
        size_t got = 0;
        TFileError error;
        const size_t want = size_t(std::min<qint64>(bytes, qint64(buffer.size())));
        if (!ReadAt(fd, offset, buffer.data(), want, got, path, error)) {
            failure = error.text;
            return false;
        }
        // The file ended early: the result is false with `failure` left as it was.
        if (got != want)
            return false;
        feed(buffer.data(), got);
        offset += qint64(got);
        bytes -= qint64(got);
    }
    return true;
}

// Checks one file of the set; marks its intact slices in `good` (the file's part of the set's
// slices).
void CheckFile(const QString& folder, const TPar2File& file, qint64 sliceSize,
               TPar2FileCheck& check, char* good, std::atomic<qint64>& done,
               const std::atomic<bool>& stop) {
    const QString path = folder + file.name;
    TScopedFd fd;
    TFileError error;
    // A file that cannot be opened counts as missing. An error text is kept only when the cause is
    // not ENOENT, so an absent file is not reported as a read failure.
    if (!OpenForReading(path, fd, check.size, error)) {
        check.state = TPar2FileState::Missing;
        check.size = -1;
        if (error.code != ENOENT)
            check.error = error.text;
        return;
    }
    // The buffer is at least 4 bytes and at most 4 MiB, whatever the slice size.
    std::vector<char> buffer(
        static_cast<size_t>(std::min(ReadChunk, std::max<qint64>(sliceSize, 4))));
    const std::vector<char> zeros(size_t(std::min(ReadChunk, sliceSize)), 0);
    // Continues a CRC-32 over zero bytes, because slice checksums cover the slice padded to full
    // size: a 1 808-byte last slice with S = 4 096 gets 2 288 zeros.
    auto padCrc = [&](std::uint32_t reg, qint64 missing) {
        for (; missing > 0; missing -= qint64(zeros.size()))
            reg = Crc32Update(zeros.data(), size_t(std::min<qint64>(missing, qint64(zeros.size()))),
                              reg);
        return reg;
    };
    // The whole-file MD5 is fed only when the size matches; otherwise the file is damaged whatever
    // its slices hold.
    const bool rightSize = check.size == file.length;
    TMd5 whole;
    std::vector<bool> crcMatches(file.slices.size());
    // One pass: the whole file's MD5 and each slice's CRC-32; a slice's MD5 only where needed.
    for (size_t s = 0; s < file.slices.size() && !stop; ++s) {
        const qint64 at = qint64(s) * sliceSize;
        const qint64 bytes = std::min(sliceSize, file.length - at);
        // Slices past the end of a short file are not read and stay unmatched.
        if (at + bytes > check.size)
            break;
        std::uint32_t reg = Crc32Preset;
        QString failure;
        if (!ReadRange(fd.Get(), path, at, bytes, buffer, failure, [&](const char* p, size_t n) {
                reg = Crc32Update(p, n, reg);
                if (rightSize)
                    whole.Update(p, n);
            })) {
            check.error = failure;
            break;
        }
        done += bytes;
        crcMatches[s] = Crc32Final(padCrc(reg, sliceSize - bytes)) == file.slices[s].crc;
    }
    // A whole file's slices are all taken as good without hashing each one.
    if (rightSize && check.error.isEmpty() && whole.Final() == file.md5) {
        check.state = TPar2FileState::Whole;
        check.goodSlices = qint64(file.slices.size());
        std::fill(good, good + file.slices.size(), 1);
        return;
    }
    check.state = TPar2FileState::Damaged;
    // Only slices whose CRC-32 matched pay for an MD5, which also covers the padding; a failed
    // read leaves the slice unmarked.
    for (size_t s = 0; s < file.slices.size() && !stop; ++s) {
        if (!crcMatches[s])
            continue;
        const qint64 at = qint64(s) * sliceSize;
        const qint64 bytes = std::min(sliceSize, file.length - at);
        TMd5 md5;
        QString failure;
        if (!ReadRange(fd.Get(), path, at, bytes, buffer, failure,
                       [&](const char* p, size_t n) { md5.Update(p, n); }))
            continue;
        for (qint64 missing = sliceSize - bytes; missing > 0; missing -= qint64(zeros.size()))
            md5.Update(zeros.data(), size_t(std::min<qint64>(missing, qint64(zeros.size()))));
        if (md5.Final() == file.slices[s].md5) {
            good[s] = 1;
            ++check.goodSlices;
        }
    }
}
} // namespace

QStringList Par2FilesOf(const QString& par2Path) {
    const QString folder = FolderOf(par2Path);
    const QString base = Par2BaseName(par2Path);
    QStringList files;
    const QString index = folder + base + QStringLiteral(".par2");
    if (QFileInfo(index).isFile())
        files << index;
    QStringList volumes;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!name.startsWith(base + QLatin1Char('.')) ||
            !name.endsWith(QLatin1String(".par2"), Qt::CaseInsensitive))
            continue;
        // The part between the base and ".par2" must be a volume suffix with no other dot. For
        // base "x", "x.other.vol01+02.par2" gives ".other.vol01+02" and is left to the set
        // "x.other".
        const QString middle = name.mid(base.size(), name.size() - base.size() - 5);
        if (VolumeSuffix().match(middle).hasMatch() && middle.indexOf(QLatin1Char('.'), 1) < 0)
            volumes << folder + name;
    }
    if (!files.contains(par2Path) && !volumes.contains(par2Path) && QFileInfo(par2Path).isFile())
        files << par2Path; // a recovery file named otherwise, given by the user
    return files + volumes;
}

TRecoveryStatus VerifyPar2(const QString& par2Path, TPar2Verification& v, TFileError& error,
                           const TRecoveryProgress& progress) {
    v = TPar2Verification();
    v.folder = FolderOf(par2Path);
    v.recoveryFiles = Par2FilesOf(par2Path);
    if (v.recoveryFiles.isEmpty()) {
        error =
            TFileError::Problem(QStringLiteral("No recovery file: %1 is not there.").arg(par2Path));
        return TRecoveryStatus::Failed;
    }
    TPar2Scan scan;
    // A recovery file that cannot be read becomes a note; the others may still describe the set.
    for (const QString& path : v.recoveryFiles)
        if (TFileError failure; !ScanPar2File(path, scan, failure))
            scan.notes << failure.text;
    QString problem;
    const bool built = BuildPar2Set(scan, v.set, v.recovery, problem);
    v.notes = scan.notes;
    if (!built) {
        error = TFileError::Problem(problem);
        return TRecoveryStatus::Failed;
    }
    v.files.resize(v.set.files.size());
    // All slices start as not intact. CheckFile writes only its own file's range of sliceGood and
    // its own entry of files, and FinishPar2Set numbers the ranges one after another, so the
    // threads' writes never overlap.
    v.sliceGood.assign(size_t(v.set.sliceCount), 0);
    qint64 total = 0;
    for (const TPar2File& file : v.set.files)
        total += file.length;

    std::atomic<size_t> next{0};
    std::atomic<qint64> done{0};
    std::atomic<bool> stop{false};
    std::atomic<int> running{2};
    // Each thread takes the next unchecked file until none is left or stop is set, then counts
    // itself out of running.
    auto work = [&] {
        for (size_t f; !stop && (f = next++) < v.set.files.size();)
            CheckFile(v.folder, v.set.files[f], v.set.sliceSize, v.files[f],
                      v.sliceGood.data() + v.set.files[f].firstSlice, done, stop);
        --running;
    };
    std::thread first(work), second(work);
    bool cancelled = false;
    // Every 20 ms, progress gets the bytes read so far against the total length. Once it declines,
    // stop is set and the loop still waits for both threads.
    while (running > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (progress && !progress(done, total)) {
            stop = true;
            cancelled = true;
        }
    }
    first.join();
    second.join();
    if (cancelled)
        return TRecoveryStatus::Cancelled;
    // Slices not proven intact, including those of missing files, count as missing.
    v.missingSlices = qint64(std::count(v.sliceGood.begin(), v.sliceGood.end(), 0));
    return TRecoveryStatus::Done;
}
