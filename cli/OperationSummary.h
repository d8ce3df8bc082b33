#pragma once

// The line a finished split or join ends with, so that the user sees at a glance what was
// made and where, without listing the folder.

#include <QString>
#include <optional>

struct TJoinSet;

// "Split big.bin into 21 pieces of 100 MiB in /data/out, CRC-32 5c0d6af4"; the checksum only
// when the set records one.
QString SplitSummary(const QString& sourceName, qint32 pieces, qint64 pieceSize,
                     const QString& folder, std::optional<quint32> checksum);

// "Joined big.bin from 21 pieces into /data/in, CRC-32 5c0d6af4 checked"
QString JoinSummary(const TJoinSet& set, const QString& folder);

// "100 MiB" for a whole number of a unit, else the bytes: "1457664 bytes".
QString PieceSizeText(qint64 bytes);
