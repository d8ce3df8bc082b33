#pragma once

#include "engine/Outcome.h"
#include "engine/set/HashList.h"
#include "engine/set/SetReading.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class TUserPort;
struct TJoinSet;

enum class TPieceState {
    Whole,
    Missing,
    Unreadable,
    Short,   // smaller than the pieces before the last, or empty
    Long,    // larger than them
    Corrupt, // its SHA-256 differs from the hash list's
};

struct TPieceCheck {
    QString name;
    TPieceState state = TPieceState::Whole;
    qint64 size = -1;          // -1 when it could not be read
    QByteArray digest;         // its SHA-256, when the hash list named it
    QByteArray expectedDigest; // the list's digest for it, empty when the list has none
    QString error;             // why it could not be read
};

enum class TSetVerdict {
    Whole,          // every piece there, sizes fit, every checksum matches
    ChecksumFailed, // every piece there and sizes fit, but a checksum differs
    Broken,         // a piece missing, unreadable, short or long, or the sizes do not add up
};

// The result of checking a set without writing anything.
struct TSetCheck {
    QList<TPieceCheck> pieces;
    // The size the pieces before the last share (most of them, the larger on a tie); 0 when
    // no piece but the last could be read.
    qint64 pieceSize = 0;
    qint64 bytes = 0;                // what the pieces read hold
    std::optional<quint32> crc;      // computed, when asked for and every piece was read
    std::optional<bool> crcMatches;  // when the set records a CRC-32 and it was computed
    std::optional<bool> sizeMatches; // when the set records a size and every piece was read
    bool hashListPresent = false;
    QString hashListError;     // why the list beside the set could not be read
    int hashListUnmatched = 0; // entries naming no piece of the set (never opened)
    int hashListMalformed = 0; // lines that are no entry
    TSetVerdict verdict = TSetVerdict::Whole;
};

// Judges what one pass over the pieces found: sizes against each other and against the size
// the set records, digests against the hash list's entries of the same name (all of them, if
// a name stands there twice), and the CRC-32 against the recorded one.
TSetCheck JudgeSet(const TJoinSet& set, const TSetReading& reading,
                   const QList<THashEntry>& hashEntries);

// Checks `set`: reads its hash list when there is one (names in it only ever select pieces of
// the set), reads each piece once, and judges. `withCrc` computes the CRC-32 as well. Cancelled
// when the user stopped it, after "Canceled by user!"; `list` receives the hash list read.
TOutcome CheckSet(TUserPort& port, const TJoinSet& set, bool withCrc, TSetCheck& check,
                  THashList* list = nullptr);

// "ok", "missing", "unreadable", "short", "long", "corrupt".
const char* PieceStateWord(TPieceState state);

// "movieavi.3__: short: 1000 bytes, the pieces before the last hold 1024"; "movieavi.1__: OK".
QString PieceLine(const TPieceCheck& piece, const TSetCheck& check, const QString& hashListName);

// What a join that refused its set says last.
QString NothingJoinedText();
