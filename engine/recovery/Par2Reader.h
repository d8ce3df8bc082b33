#pragma once

#include "engine/recovery/Md5.h"
#include "engine/recovery/Par2Packets.h"
#include "engine/recovery/Par2Set.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <tuple>
#include <vector>

struct TFileError;

// The largest slice a set may have: a bound on what one slice costs in memory, and the refusal
// of absurd sizes. 32768 slices of it cover 2 TiB.
constexpr qint64 MaxPar2SliceBytes = 64LL * 1024 * 1024;

// Where a recovery slice lies in its file.
struct TPar2RecoverySlice {
    TMd5Digest setId{};
    QString path;
    qint64 offset = 0; // of the slice's first byte
    qint64 bytes = 0;  // the slice's size
    std::uint32_t exponent = 0;
};

// What the packets of one or more recovery files hold, each packet checked against its MD5.
// Packets repeated in several files are kept once.
struct TPar2Scan {
    struct TCritical {
        TMd5Digest setId{};
        TPar2Type type{};
        QByteArray body;
        QString path;
    };
    std::vector<TCritical> critical; // main, descriptions, slice checksums, in the order read
    std::vector<TPar2RecoverySlice> recovery;
    QStringList notes; // what was skipped, and why
    std::map<std::tuple<TMd5Digest, TPar2Type, TMd5Digest>, bool> seen;
};

// Scans the recovery file at `path` for packets and adds what it finds to `scan`: it looks for
// the magic, checks the length (a multiple of 4, inside the file) and the MD5 of each packet,
// and skips a bad one to look for the next magic, noting why. Bounded work: once damaged
// packets have cost more hashing than four times the file, the rest is skipped. False only
// when the file cannot be read.
bool ScanPar2File(const QString& path, TPar2Scan& scan, TFileError& error);

// The recovery set the scanned packets describe (the first main packet's), with the recovery
// slices of that set in `slices`, one per exponent. Packets of other sets are noted and left
// out. On false `problem` says what makes the set unusable: no main packet, a file's
// description or checksums missing, an absurd count or size, a slice size that is no multiple
// of 4, a name that would leave the set's folder.
bool BuildPar2Set(TPar2Scan& scan, TPar2Set& set, std::vector<TPar2RecoverySlice>& slices,
                  QString& problem);
