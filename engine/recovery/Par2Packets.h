#pragma once

#include "engine/recovery/Md5.h"

#include <QByteArray>
#include <cstdint>

// The packets of a recovery file: a 64-byte header (magic, length, MD5 of the rest, set id,
// type) and a body, every integer little-endian, every length a multiple of 4.

inline constexpr char Par2Magic[8] = {'P', 'A', 'R', '2', '\0', 'P', 'K', 'T'};
constexpr qint64 Par2HeaderBytes = 64;

// The 16-byte type fields, NUL-padded.
using TPar2Type = std::array<char, 16>;
constexpr TPar2Type Par2MainType = {'P', 'A', 'R', ' ', '2',  '.',  '0',  '\0',
                                    'M', 'a', 'i', 'n', '\0', '\0', '\0', '\0'};
constexpr TPar2Type Par2FileDescType = {'P', 'A', 'R', ' ', '2', '.', '0', '\0',
                                        'F', 'i', 'l', 'e', 'D', 'e', 's', 'c'};
constexpr TPar2Type Par2IfscType = {'P', 'A', 'R', ' ', '2',  '.',  '0',  '\0',
                                    'I', 'F', 'S', 'C', '\0', '\0', '\0', '\0'};
constexpr TPar2Type Par2RecoveryType = {'P', 'A', 'R', ' ', '2', '.', '0', '\0',
                                        'R', 'e', 'c', 'v', 'S', 'l', 'i', 'c'};
constexpr TPar2Type Par2CreatorType = {'P', 'A', 'R', ' ', '2', '.', '0', '\0',
                                       'C', 'r', 'e', 'a', 't', 'o', 'r', '\0'};

// Bytes of a recovery slice packet before its slice: the header and the exponent.
constexpr qint64 Par2RecoveryPrefixBytes = Par2HeaderBytes + 4;

void AppendLe32(QByteArray& out, std::uint32_t value);
void AppendLe64(QByteArray& out, std::uint64_t value);
std::uint32_t ReadLe32(const char* at);
std::uint64_t ReadLe64(const char* at);
void AppendDigest(QByteArray& out, const TMd5Digest& digest);
TMd5Digest DigestAt(const char* at);

// A whole packet of `type` in the set `setId` around `body` (a multiple of 4 bytes long).
QByteArray Par2Packet(const TMd5Digest& setId, const TPar2Type& type, const QByteArray& body);

// The 64-byte header of a recovery slice packet, written once its digest is known: a recovery
// slice is computed in stretches, so its packet's MD5 runs along (Par2RecoveryHashStart, then
// the slice) and the header is written last.
QByteArray Par2RecoveryHeader(const TMd5Digest& setId, qint64 sliceSize,
                              const TMd5Digest& packetDigest);
// Starts the digest of a recovery slice packet: everything after the digest field up to the
// slice.
void Par2RecoveryHashStart(TMd5& md5, const TMd5Digest& setId, std::uint32_t exponent);
