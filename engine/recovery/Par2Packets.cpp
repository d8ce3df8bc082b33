/*
 * Encodes the little-endian fields, digests and packet framing of recovery files. Par2Packet
 * builds a whole packet at once, with its MD5 over set id, type and body. A recovery slice packet
 * is built in two parts instead: Par2RecoveryHashStart feeds the same leading fields into a
 * running MD5, and Par2RecoveryHeader then writes the 64-byte header once that digest is final.
 */
#include "engine/recovery/Par2Packets.h"

#include <cstring>

// Lowest byte first: 0x01020304 is appended as 04 03 02 01.
void AppendLe32(QByteArray& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void AppendLe64(QByteArray& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Walks from the highest byte down, so bytes 04 03 02 01 read back as 0x01020304.
std::uint32_t ReadLe32(const char* at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(at[i]);
    return value;
}

std::uint64_t ReadLe64(const char* at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(at[i]);
    return value;
}

void AppendDigest(QByteArray& out, const TMd5Digest& digest) {
    out.append(reinterpret_cast<const char*>(digest.data()), qsizetype(digest.size()));
}

TMd5Digest DigestAt(const char* at) {
    TMd5Digest digest;
    std::memcpy(digest.data(), at, digest.size());
    return digest;
}

// The hashed part is everything from offset 32 on (set id, type, body), and the length field
// counts the 64-byte header plus the body.
QByteArray Par2Packet(const TMd5Digest& setId, const TPar2Type& type, const QByteArray& body) {
    Q_ASSERT(body.size() % 4 == 0);
    QByteArray hashed;
    hashed.reserve(32 + body.size());
    AppendDigest(hashed, setId);
    hashed.append(type.data(), qsizetype(type.size()));
    hashed.append(body);
    QByteArray packet(Par2Magic, sizeof Par2Magic);
    AppendLe64(packet, std::uint64_t(Par2HeaderBytes + body.size()));
    AppendDigest(packet, TMd5::Of(hashed.constData(), size_t(hashed.size())));
    packet.append(hashed);
    return packet;
}

QByteArray Par2RecoveryHeader(const TMd5Digest& setId, qint64 sliceSize,
                              const TMd5Digest& packetDigest) {
    QByteArray header(Par2Magic, sizeof Par2Magic);
    // The length counts the 68-byte prefix and the slice, the same layout CreatePar2 reserves.
    AppendLe64(header, std::uint64_t(Par2RecoveryPrefixBytes + sliceSize));
    AppendDigest(header, packetDigest);
    AppendDigest(header, setId);
    header.append(Par2RecoveryType.data(), qsizetype(Par2RecoveryType.size()));
    return header;
}

// These are the bytes that precede the slice within the hashed part of the packet; the slice
// itself is added afterwards.
void Par2RecoveryHashStart(TMd5& md5, const TMd5Digest& setId, std::uint32_t exponent) {
    QByteArray start;
    AppendDigest(start, setId);
    start.append(Par2RecoveryType.data(), qsizetype(Par2RecoveryType.size()));
    AppendLe32(start, exponent);
    md5.Update(start.constData(), size_t(start.size()));
}
