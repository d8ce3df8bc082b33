#pragma once

#include "engine/Outcome.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class TUserPort;
struct TJoinSet;

// What one pass over a set's pieces computes besides their sizes.
struct TSetReadingWants {
    bool pieceDigests = false; // the SHA-256 of each piece
    bool wholeDigest = false;  // the SHA-256 of the whole file
    bool crc = false;          // the CRC-32 of the whole file
};

enum class TPieceRead { Read, Missing, Unreadable };

struct TPieceReading {
    TPieceRead state = TPieceRead::Missing;
    qint64 size = 0;   // the bytes it holds, when read
    QByteArray digest; // its SHA-256, when wanted and read
    QString error;     // why it could not be read
};

struct TSetReading {
    QList<TPieceReading> pieces; // in set order
    // Of the whole file, when wanted and every piece was read.
    std::optional<quint32> crc;
    QByteArray wholeDigest;
};

// Reads each piece of `set` once, in order, computing what `wants` asks for as the bytes pass,
// with a progress window per piece; without wants the pieces are only opened and measured.
// Nothing is written and no piece is asked for. Returns Cancelled when the user closed a
// progress window, after "Canceled by user!".
TOutcome ReadSetPieces(TUserPort& port, const TJoinSet& set, const TSetReadingWants& wants,
                       TSetReading& reading);
