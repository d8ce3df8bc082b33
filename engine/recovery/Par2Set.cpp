/*
 * Builds the parts of a PAR2 set that writing and reading share: slice counts, file ids, name
 * checks, the set's slice numbering and id, the critical packet bodies and the slice constants.
 * Par2CriticalPackets takes set.id, which FinishPar2Set computes, so FinishPar2Set runs first.
 */
#include "engine/recovery/Par2Set.h"

#include "base/text/Utf8Text.h"
#include "engine/recovery/Gf16.h"
#include "engine/recovery/Par2Packets.h"

#include <QRegularExpression>
#include <algorithm>

// Rounds up: 10 000 bytes in 4 096-byte slices take 3, and a non-positive slice size gives 0.
qint64 Par2SlicesOf(qint64 length, qint64 sliceSize) {
    return sliceSize > 0 ? (length + sliceSize - 1) / sliceSize : 0;
}

// Hashes 16 + 8 bytes and then the name, unpadded, unlike the description body.
TMd5Digest Par2FileId(const TMd5Digest& md5First, qint64 length, const QByteArray& nameUtf8) {
    QByteArray hashed;
    AppendDigest(hashed, md5First);
    AppendLe64(hashed, std::uint64_t(length));
    hashed.append(nameUtf8);
    return TMd5::Of(hashed.constData(), size_t(hashed.size()));
}

QString Par2NameProblem(const QByteArray& nameUtf8) {
    if (nameUtf8.isEmpty())
        return QStringLiteral("an empty file name");
    if (nameUtf8.contains('\0'))
        return QStringLiteral("a file name with a NUL character");
    QString name;
    if (!DecodeUtf8(nameUtf8, name))
        return QStringLiteral("a file name that is not UTF-8");
    // A drive letter, as in "C:x", counts as absolute.
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return QStringLiteral("the absolute path %1").arg(name);
    // Recovery files written on Windows may separate folders with "\" as well.
    for (const QString& part : name.split(QRegularExpression(QStringLiteral("[/\\\\]"))))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QStringLiteral("the path %1 that leaves the set's folder").arg(name);
    return {};
}

QByteArray FinishPar2Set(TPar2Set& set) {
    std::sort(set.files.begin(), set.files.end(),
              [](const TPar2File& a, const TPar2File& b) { return a.id < b.id; });
    // Slices are numbered in id order: files of 3, 0 and 5 slices start at 0, 3 and 3, and the set
    // has 8.
    set.sliceCount = 0;
    for (TPar2File& file : set.files) {
        file.firstSlice = set.sliceCount;
        set.sliceCount += qint64(file.slices.size());
    }
    QByteArray body;
    // The main body holds the slice size, the file count and then each id in sorted order; its MD5
    // is the set id.
    AppendLe64(body, std::uint64_t(set.sliceSize));
    AppendLe32(body, std::uint32_t(set.files.size()));
    for (const TPar2File& file : set.files)
        AppendDigest(body, file.id);
    set.id = TMd5::Of(body.constData(), size_t(body.size()));
    return body;
}

namespace {
// A 5-byte name after the 56 bytes before it makes 61, which is padded to 64.
void PadTo4(QByteArray& body) {
    while (body.size() % 4 != 0)
        body.append('\0');
}
} // namespace

QByteArray Par2FileDescBody(const TPar2File& file) {
    QByteArray body;
    AppendDigest(body, file.id);
    AppendDigest(body, file.md5);
    AppendDigest(body, file.md5First);
    AppendLe64(body, std::uint64_t(file.length));
    body.append(file.name.toUtf8());
    PadTo4(body);
    return body;
}

QByteArray Par2IfscBody(const TPar2File& file) {
    QByteArray body;
    AppendDigest(body, file.id);
    for (const TPar2SliceCheck& slice : file.slices) {
        AppendDigest(body, slice.md5);
        AppendLe32(body, slice.crc);
    }
    return body;
}

QByteArray Par2CreatorBody(const QByteArray& creator) {
    QByteArray body = creator;
    PadTo4(body);
    return body;
}

QByteArray Par2CriticalPackets(const TPar2Set& set, const QByteArray& mainBody) {
    QByteArray packets = Par2Packet(set.id, Par2MainType, mainBody);
    for (const TPar2File& file : set.files) {
        packets += Par2Packet(set.id, Par2FileDescType, Par2FileDescBody(file));
        packets += Par2Packet(set.id, Par2IfscType, Par2IfscBody(file));
    }
    return packets;
}

// For a count of 5 the exponents are 1, 2, 4, 7 and 8. There are 2 * 4 * 16 * 256 = 32768 such
// numbers below 65535, so up to that count each one fits in 16 bits; a count of 0 or less gives
// none.
std::vector<std::uint16_t> Par2SliceConstants(qint64 count) {
    std::vector<std::uint16_t> constants;
    constants.reserve(size_t(std::max<qint64>(count, 0)));
    // The exponents are the numbers that share no factor with 65535 = 3 * 5 * 17 * 257, so
    // that every constant generates the whole multiplicative group.
    for (std::uint32_t n = 1; qint64(constants.size()) < count; ++n)
        if (n % 3 != 0 && n % 5 != 0 && n % 17 != 0 && n % 257 != 0)
            constants.push_back(gf16::Power(2, std::uint16_t(n)));
    return constants;
}
