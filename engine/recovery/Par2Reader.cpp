/*
 * Reads recovery files in two steps. ScanPar2File finds packets by their magic, checks each length
 * and MD5, and adds intact ones to `scan`. Recovery slices are kept only as locations, while the
 * bodies of main, description and checksum packets are kept whole, once per set, type and key.
 * Since it never clears `scan`, several files can be scanned into one. BuildPar2Set then turns the
 * collected packets into a TPar2Set and the usable recovery slices, refusing with a one-line
 * reason when something needed is missing or implausible.
 */
#include "engine/recovery/Par2Reader.h"

#include "base/files/FileError.h"
#include "engine/recovery/RecoveryIo.h"

#include <QSet>
#include <algorithm>
#include <cstring>
#include <set>

namespace {
// The largest packet other than a recovery slice: a file's slice checksums at the most slices.
constexpr qint64 MaxCriticalPacketBytes = Par2HeaderBytes + 16 + 20 * MaxPar2Slices;
constexpr qint64 ScanChunk = 1 << 20;

// The offset of the next magic at or after `from`, or -1.
qint64 FindMagic(int fd, qint64 from, qint64 size, std::vector<char>& buffer, const QString& path,
                 TFileError& error, bool& failed) {
    // `failed` separates a read error from simply running out of magics, since both return -1.
    constexpr size_t magicBytes = sizeof Par2Magic;
    while (from + qint64(magicBytes) <= size) {
        size_t got = 0;
        if (!ReadAt(fd, from, buffer.data(), buffer.size(), got, path, error)) {
            failed = true;
            return -1;
        }
        // Fewer bytes than a magic remain, so none can start here.
        if (got < magicBytes)
            return -1;
        const char* end = buffer.data() + got;
        const char* begin = buffer.data();
        const char* at = std::search(begin, end, Par2Magic, Par2Magic + magicBytes);
        // A miss moves `from` ahead by got - 7, so the last 7 bytes are searched again; a 1 MiB
        // chunk at 0 is followed by one at 1048569.
        if (at != end)
            return from + (at - buffer.data());
        // A magic may straddle two chunks.
        from += qint64(got - magicBytes + 1);
    }
    return -1;
}

// The MD5 of [from, from + length) of the file, in chunks.
bool HashRange(int fd, qint64 from, qint64 length, std::vector<char>& buffer, const QString& path,
               TMd5Digest& digest, TFileError& error) {
    TMd5 md5;
    while (length > 0) {
        size_t got = 0;
        const size_t want = size_t(std::min<qint64>(length, qint64(buffer.size())));
        if (!ReadAt(fd, from, buffer.data(), want, got, path, error))
            return false;
        // A short read ends hashing early, and the digest covers only what was read.
        if (got != want)
            break;
        md5.Update(buffer.data(), got);
        from += qint64(got);
        length -= qint64(got);
    }
    digest = md5.Final();
    return true;
}

// Location text for notes, e.g. "v.par2, byte 4096".
QString At(const QString& path, qint64 offset) {
    return QStringLiteral("%1, byte %2").arg(path).arg(offset);
}
} // namespace

bool ScanPar2File(const QString& path, TPar2Scan& scan, TFileError& error) {
    TScopedFd fd;
    qint64 size = 0;
    if (!OpenForReading(path, fd, size, error))
        return false;
    // A small file needs no more than itself; the scan reads it once over.
    std::vector<char> buffer(static_cast<size_t>(std::clamp<qint64>(size, 64, ScanChunk)));
    // `wasted` bounds the work spent on damaged packets: once it passes four times the file size,
    // scanning stops.
    qint64 wasted = 0; // bytes hashed for packets that turned out damaged
    qint64 from = 0;
    bool failed = false;
    bool anyPacket = false;
    while (true) {
        // The buffer is shared with HashRange; a 200-byte file gets a 200-byte buffer, and larger
        // files at most 1 MiB.
        const qint64 at = FindMagic(fd.Get(), from, size, buffer, path, error, failed);
        if (failed)
            return false;
        if (at < 0)
            break;
        // By default the next search starts one byte on, so a false magic inside data cannot hide
        // a real packet after it; only an intact or skipped packet moves `from` past itself.
        from = at + 1;
        char header[Par2HeaderBytes];
        size_t got = 0;
        if (!ReadAt(fd.Get(), at, header, sizeof header, got, path, error))
            return false;
        if (got < sizeof header) {
            scan.notes << QStringLiteral("%1: truncated packet skipped").arg(At(path, at));
            break;
        }
        // The header layout is magic at 0, length at 8, MD5 at 16, set id at 32 and type at 48.
        const std::uint64_t length = ReadLe64(header + 8);
        // A length must cover the header, be a multiple of 4 and end within the file.
        if (length < std::uint64_t(Par2HeaderBytes) || length % 4 != 0 ||
            length > std::uint64_t(size - at)) {
            scan.notes << QStringLiteral("%1: packet of impossible length %2 skipped")
                              .arg(At(path, at))
                              .arg(length);
            continue;
        }
        TPar2Type type;
        std::memcpy(type.data(), header + 48, type.size());
        const TMd5Digest stated = DigestAt(header + 16);
        const TMd5Digest setId = DigestAt(header + 32);
        const qint64 bodyBytes = qint64(length) - Par2HeaderBytes;
        if (type == Par2RecoveryType) {
            // The body must hold the 4-byte exponent, and the slice may not exceed
            // MaxPar2SliceBytes.
            if (bodyBytes < 4 || bodyBytes - 4 > MaxPar2SliceBytes) {
                scan.notes << QStringLiteral("%1: recovery slice of absurd size skipped")
                                  .arg(At(path, at));
                continue;
            }
            if (wasted > 4 * size) {
                scan.notes << QStringLiteral("%1: too many damaged packets, the rest is skipped")
                                  .arg(At(path, at));
                break;
            }
            TMd5Digest digest;
            // The slice may be large, so it is hashed in chunks from offset 32, the same range
            // Par2Packet hashes.
            if (!HashRange(fd.Get(), at + 32, qint64(length) - 32, buffer, path, digest, error))
                return false;
            if (digest != stated) {
                wasted += qint64(length);
                scan.notes << QStringLiteral("%1: damaged recovery slice skipped (MD5 differs)")
                                  .arg(At(path, at));
                continue;
            }
            char exponent[4];
            if (!ReadAt(fd.Get(), at + Par2HeaderBytes, exponent, 4, got, path, error))
                return false;
            // Only the slice's location is kept: set id, file, offset of the slice data past the
            // 68-byte prefix, slice bytes and exponent.
            scan.recovery.push_back(
                {setId, path, at + Par2RecoveryPrefixBytes, bodyBytes - 4, ReadLe32(exponent)});
            anyPacket = true;
            from = at + qint64(length);
            continue;
        }
        const bool known = type == Par2MainType || type == Par2FileDescType ||
                           type == Par2IfscType || type == Par2CreatorType;
        // A known type this long cannot be valid and is passed by one byte; an unknown type is
        // trusted for its length and jumped over unread.
        if (qint64(length) > MaxCriticalPacketBytes) {
            if (known)
                scan.notes << QStringLiteral("%1: packet of absurd length %2 skipped")
                                  .arg(At(path, at))
                                  .arg(length);
            else // unknown types are skipped whole, as the format asks, without reading them
                from = at + qint64(length);
            continue;
        }
        if (wasted > 4 * size) {
            scan.notes << QStringLiteral("%1: too many damaged packets, the rest is skipped")
                              .arg(At(path, at));
            break;
        }
        // The packet is bounded by MaxCriticalPacketBytes, so it is read whole into memory.
        QByteArray packet(qsizetype(length), Qt::Uninitialized);
        if (!ReadAt(fd.Get(), at, packet.data(), size_t(length), got, path, error))
            return false;
        if (TMd5::Of(packet.constData() + 32, size_t(length) - 32) != stated) {
            wasted += qint64(length);
            scan.notes
                << QStringLiteral("%1: damaged packet skipped (MD5 differs)").arg(At(path, at));
            continue;
        }
        anyPacket = true;
        from = at + qint64(length);
        // Creator and unknown packets count as intact but are not kept.
        if (!known || type == Par2CreatorType)
            continue;
        // The key is the first 16 body bytes (the file id) for descriptions and checksum lists;
        // main packets all share one fixed key, so each set keeps only its first intact main
        // packet.
        const QByteArray body = packet.mid(Par2HeaderBytes);
        // A description or checksum list is one per file id; a main packet one per set.
        const TMd5Digest key =
            type != Par2MainType && body.size() >= 16 ? DigestAt(body.constData()) : TMd5Digest{};
        // The same packet repeated across volumes is kept only once, the first time it is seen.
        if (scan.seen.emplace(std::make_tuple(setId, type, key), true).second)
            scan.critical.push_back({setId, type, body, path});
    }
    if (!anyPacket)
        scan.notes << QStringLiteral("%1: no intact packet found").arg(path);
    return true;
}

namespace {
// Sets the reason and returns false, so each refusal below is one return.
bool Refuse(QString& problem, const QString& text) {
    problem = text;
    return false;
}
} // namespace

bool BuildPar2Set(TPar2Scan& scan, TPar2Set& set, std::vector<TPar2RecoverySlice>& slices,
                  QString& problem) {
    // The first intact main packet in scan order decides the set; packets of other sets are later
    // ignored by `find` and the set check.
    const auto main = std::find_if(scan.critical.begin(), scan.critical.end(),
                                   [](const auto& p) { return p.type == Par2MainType; });
    if (main == scan.critical.end())
        return Refuse(problem, QStringLiteral("no intact main packet: the recovery files are "
                                              "damaged or are none"));
    set = TPar2Set();
    set.id = main->setId;
    const QByteArray& body = main->body;
    if (body.size() < 12)
        return Refuse(problem, QStringLiteral("%1: main packet too short").arg(main->path));
    // The main body is the slice size (8 bytes), the file count (4 bytes), then 16-byte file ids.
    set.sliceSize = qint64(ReadLe64(body.constData()));
    const std::uint32_t fileCount = ReadLe32(body.constData() + 8);
    if (set.sliceSize <= 0 || set.sliceSize % 4 != 0)
        return Refuse(problem, QStringLiteral("%1: slice size %2 is not a positive multiple of 4")
                                   .arg(main->path)
                                   .arg(set.sliceSize));
    if (set.sliceSize > MaxPar2SliceBytes)
        return Refuse(problem, QStringLiteral("%1: slice size %2 is larger than %3 bytes")
                                   .arg(main->path)
                                   .arg(set.sliceSize)
                                   .arg(MaxPar2SliceBytes));
    // The id list must be whole 16-byte entries and hold at least fileCount of them; a 60-byte
    // body passes with 3 files but not 4. Only the first fileCount ids are read.
    if (fileCount == 0 || fileCount > MaxPar2Files || (body.size() - 12) / 16 < qint64(fileCount) ||
        (body.size() - 12) % 16 != 0)
        return Refuse(problem, QStringLiteral("%1: main packet names an impossible %2 files")
                                   .arg(main->path)
                                   .arg(fileCount));
    // A packet matches when it belongs to this set, has this type and starts with this file id.
    auto find = [&](const TPar2Type& type, const TMd5Digest& fileId) -> const QByteArray* {
        for (const auto& p : scan.critical)
            if (p.setId == set.id && p.type == type && p.body.size() >= 16 &&
                DigestAt(p.body.constData()) == fileId)
                return &p.body;
        return nullptr;
    };
    QSet<QString> names;
    for (std::uint32_t i = 0; i < fileCount; ++i) {
        TPar2File file;
        file.id = DigestAt(body.constData() + 12 + 16 * i);
        const QByteArray* desc = find(Par2FileDescType, file.id);
        if (desc == nullptr || desc->size() < 56)
            return Refuse(problem, QStringLiteral("the description of file %1 of %2 is missing or "
                                                  "damaged in every recovery file")
                                       .arg(i + 1)
                                       .arg(fileCount));
        // A description is the id at 0, MD5 at 16, MD5 of the first 16 KiB at 32, length at 48 and
        // the name from 56.
        file.md5 = DigestAt(desc->constData() + 16);
        file.md5First = DigestAt(desc->constData() + 32);
        const std::uint64_t length = ReadLe64(desc->constData() + 48);
        QByteArray name = desc->mid(56);
        // Trailing NUL padding is not part of the name.
        while (name.endsWith('\0'))
            name.chop(1);
        // Each name is checked before use, and a name given twice is refused.
        if (const QString why = Par2NameProblem(name); !why.isEmpty())
            return Refuse(problem, QStringLiteral("refused: a recovery file names %1").arg(why));
        file.name = QString::fromUtf8(name);
        if (names.contains(file.name))
            return Refuse(problem, QStringLiteral("refused: %1 is named twice").arg(file.name));
        names.insert(file.name);
        // This bound keeps a file at or below MaxPar2Slices slices before counting them.
        if (length > std::uint64_t(MaxPar2Slices) * std::uint64_t(set.sliceSize))
            return Refuse(problem,
                          QStringLiteral("%1: absurd length %2").arg(file.name).arg(length));
        file.length = qint64(length);
        const qint64 count = Par2SlicesOf(file.length, set.sliceSize);
        // Slices are numbered across the set in main-packet order: files of 3 and 5 slices start
        // at 0 and 3, for 8 in all.
        file.firstSlice = set.sliceCount;
        set.sliceCount += count;
        if (set.sliceCount > MaxPar2Slices)
            return Refuse(problem,
                          QStringLiteral("the set claims more than %1 slices").arg(MaxPar2Slices));
        const QByteArray* ifsc = find(Par2IfscType, file.id);
        // A checksum list must have exactly one 20-byte entry, an MD5 then a little-endian CRC,
        // for each slice.
        if (ifsc == nullptr || ifsc->size() != 16 + 20 * count)
            return Refuse(problem, QStringLiteral("the slice checksums of %1 are missing or "
                                                  "damaged in every recovery file")
                                       .arg(file.name));
        file.slices.resize(size_t(count));
        for (qint64 s = 0; s < count; ++s) {
            const char* at = ifsc->constData() + 16 + 20 * s;
            file.slices[size_t(s)] = {DigestAt(at), ReadLe32(at + 16)};
        }
        set.files.push_back(std::move(file));
    }
    // Recovery slices must belong to this set and have its slice size, and the exponent must be in
    // range; only the first slice seen for each exponent is kept, and later duplicates are dropped
    // without a note.
    slices.clear();
    std::set<std::uint32_t> exponents;
    int otherSet = 0, wrongSize = 0;
    for (const TPar2RecoverySlice& slice : scan.recovery) {
        if (slice.setId != set.id)
            ++otherSet;
        else if (slice.bytes != set.sliceSize)
            ++wrongSize;
        else if (slice.exponent < MaxPar2RecoverySlices && exponents.insert(slice.exponent).second)
            slices.push_back(slice);
    }
    // Only the count of slices dropped for each reason is noted, not each slice.
    if (otherSet > 0)
        scan.notes
            << QStringLiteral("%1 recovery slices of another recovery set skipped").arg(otherSet);
    if (wrongSize > 0)
        scan.notes << QStringLiteral("%1 recovery slices of the wrong size skipped").arg(wrongSize);
    return true;
}
