#pragma once

#include "engine/recovery/Md5.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// The most slices a set we write has; sets of other programs may have up to this many too, a
// bound on what a hostile file can make a reader allocate.
constexpr qint64 MaxPar2Slices = 32768;
// The most recovery slices one set may use (exponents are 16-bit in practice).
constexpr qint64 MaxPar2RecoverySlices = 65535;
// The most files one set may describe.
constexpr qint64 MaxPar2Files = 9999;

struct TPar2SliceCheck {
    TMd5Digest md5{};
    std::uint32_t crc = 0;
};

// One file of a recovery set, as its description and slice checksums record it.
struct TPar2File {
    TMd5Digest id{};
    TMd5Digest md5{};      // of the whole file
    TMd5Digest md5First{}; // of its first 16 KiB
    qint64 length = 0;
    QString name; // relative, "/" between folders
    std::vector<TPar2SliceCheck> slices;
    qint64 firstSlice = 0; // the set-wide number of its first slice
};

// What a recovery set protects: the slice size, and the files in the order of their ids, which
// numbers the slices across the set.
struct TPar2Set {
    TMd5Digest id{};
    qint64 sliceSize = 0;
    std::vector<TPar2File> files;
    qint64 sliceCount = 0;
};

constexpr qint64 Par2First16k = 16384;

qint64 Par2SlicesOf(qint64 length, qint64 sliceSize);

// The id of a file: the MD5 of its first 16 KiB's MD5, its length and its name.
TMd5Digest Par2FileId(const TMd5Digest& md5First, qint64 length, const QByteArray& nameUtf8);

// Why a name from a recovery file cannot name a file of the set's folder (empty when it can):
// empty, absolute, a "..", "." or empty component, a NUL, or not UTF-8.
QString Par2NameProblem(const QByteArray& nameUtf8);

// Orders the files by id, numbers their slices and computes the set id from the main packet's
// body, which it returns.
QByteArray FinishPar2Set(TPar2Set& set);

// The bodies of the critical packets.
QByteArray Par2FileDescBody(const TPar2File& file);
QByteArray Par2IfscBody(const TPar2File& file);
QByteArray Par2CreatorBody(const QByteArray& creator);
// Main, then per file its description and slice checksums: what every recovery file repeats.
QByteArray Par2CriticalPackets(const TPar2Set& set, const QByteArray& mainBody);

// The constants c_i of the first `count` input slices, in set order.
std::vector<std::uint16_t> Par2SliceConstants(qint64 count);
